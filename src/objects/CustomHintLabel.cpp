#include "objects/CustomHintLabel.h"

#include "storage/ProjectModel.h"

TCustomHintLabel::TCustomHintLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void TCustomHintLabel::LoadFromHeader(const ProjectHeader &header)
{
    SetCaption(header.Caption);
    SetEnabled(header.Enabled);
    m_style = HintStyle::fromHeader(header);
}

void TCustomHintLabel::SaveToHeader(ProjectHeader &header) const
{
    header.Caption = Caption();
    header.Enabled = Enabled();
    m_style.copyToHeader(header);
}
