// A bare Qt Widgets window with one label, 320 x 568: the reference against which the start-up
// benchmark measures the application. At its first painted frame it prints
// "first-frame vmhwm-kb=<peak resident KiB>" and quits.
#include "PeakResident.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cstdio>

namespace {
class FirstFrameLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLabel::paintEvent(event);
        if (m_reported)
            return;
        m_reported = true;
        // Painting happens into the backing store; the frame is out once the event loop turns.
        QTimer::singleShot(0, [] {
            std::printf("first-frame vmhwm-kb=%ld\n", peakResidentKb());
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    }

private:
    bool m_reported = false;
};
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    FirstFrameLabel label(QStringLiteral("Morvaline"));
    label.setAlignment(Qt::AlignCenter);
    label.resize(320, 568);
    label.show();
    return app.exec();
}
