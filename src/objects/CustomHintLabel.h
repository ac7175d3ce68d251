#pragma once
// A label that carries the balloon settings as stored values without any
// effect of its own; it installs nothing and leaves the application's hint
// timings alone. The project header is one: its caption is the project's
// title.
#include "objects/HintStyle.h"

#include <QLabel>

struct ProjectHeader;

class TCustomHintLabel : public QLabel, public HintSettings {
    Q_OBJECT
public:
    explicit TCustomHintLabel(QWidget *parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString &value) { setText(value); }
    // The label's own switch, whatever its parent's state.
    bool Enabled() const { return !testAttribute(Qt::WA_ForceDisabled); }
    void SetEnabled(bool value) { setEnabled(value); }

    // Copies caption, enabled flag and hint settings from or to the
    // widget-free project header.
    void LoadFromHeader(const ProjectHeader &header);
    void SaveToHeader(ProjectHeader &header) const;
};
