#pragma once
// A label that carries the balloon settings as stored values without any
// effect of its own; it installs nothing and leaves the application's hint
// timings alone. The project header is one: its caption is the project's
// title.
#include "objects/BaseControls.h"
#include "objects/HintStyle.h"

struct ProjectHeader;

class TCustomHintLabel : public TLabel, public HintSettings {
    Q_OBJECT
public:
    explicit TCustomHintLabel(QWidget *parent = nullptr);

    // The label's own switch, whatever its parent's state.
    bool Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }
    void SetEnabled(bool value) { setEnabled(value); }

    // Copies caption, enabled flag and hint settings from or to the
    // widget-free project header.
    void LoadFromHeader(const ProjectHeader &header);
    void SaveToHeader(ProjectHeader &header) const;

    // The label's properties, then HintDirection (default hdUpRight),
    // HintColor (default clYellow), HintBorderColor (default clRed),
    // HintShadowColor (default clPurple), HintFont (always stored),
    // HintPauseTime (default 600), HintHidePauseTime (default 1000) and
    // HintShortPauseTime (default 100).
    static const PropertyTable &properties();
};

const ClassInfo &TCustomHintLabelClass();
