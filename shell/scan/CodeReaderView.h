#pragma once

#include "platform/CameraFrameSource.h"
#include "platform/CodeReader.h"
#include "ui/Scheduler.h"
#include "ui/View.h"

#include <QImage>
#include <QPointer>

class FrameDecoder;

// The camera reader: shows the frames of a camera frame source, filling its square, and looks
// for codes in them while reading. The first frame that holds a code is reported once by
// didRead(); reading then stops until start() is called again.
//
// Without a usable camera (no camera and no frame folder), and whenever its source fails (the
// camera goes away, the frame folder holds no picture), it shows a dark square saying so; while
// reading it then starts the source again every RetryMs, so a camera that comes back or pictures
// put in the folder later are shown and read.
class CodeReaderView : public ui::View
{
    Q_OBJECT
public:
    // The source is created from the settings (CameraFrameSource::create) unless one is given;
    // the view owns it either way.
    explicit CodeReaderView(const QRectF &frame, QWidget *parent = nullptr,
                            CameraFrameSource *source = nullptr);
    ~CodeReaderView() override;

    void start();
    void stop();
    bool isReading() const { return m_reading; }
    bool isCameraAvailable() const;
    CameraFrameSource *frameSource() const { return m_source; }
    // The frame shown last (null before the first).
    QImage lastFrame() const { return m_frame; }

    // Shown when no camera can be used.
    static QString unavailableText();
    // What the square says now: unavailableText() or nothing.
    QString shownText() const;
    // The source failed and no frame came since.
    bool hasFailed() const { return m_failed; }
    static constexpr int RetryMs = 1000;

Q_SIGNALS:
    // The codes of the first frame read that held any, and that frame.
    void didRead(const QList<DecodedCode> &codes, const QImage &frame);
    // A frame was looked at while reading; `found` codes were in it.
    void frameChecked(int found);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void frameArrived(const QImage &frame);
    void takeCodes(const QList<DecodedCode> &codes);
    void sourceFailed(const QString &message);

    QPointer<CameraFrameSource> m_source;
    FrameDecoder *m_decoder = nullptr;
    QImage m_frame;
    QImage m_submitted; // the frame being read
    bool m_reading = false;
    bool m_failed = false;
    ui::Scheduler::Id m_retry = 0;
};
