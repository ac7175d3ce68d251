#include "media/QtMedia.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace {

// One sound effect for every built-in clip, made on the first and kept by
// the application.
class QtClipPlayer : public seams::ClipPlayer {
public:
    void play(const QString &source) override
    {
        if (!m_effect)
            m_effect = new QSoundEffect(qApp);
        m_effect->stop();
        m_effect->setSource(QUrl(source));
        m_effect->play();
    }
    void stop() override
    {
        if (m_effect)
            m_effect->stop();
    }

private:
    QPointer<QSoundEffect> m_effect;
};

} // namespace

std::unique_ptr<seams::ClipPlayer> makeQtClipPlayer()
{
    return std::make_unique<QtClipPlayer>();
}
