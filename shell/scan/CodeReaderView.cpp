/*
 * Shows camera frames and passes them to a decoder while reading, then reports the first frame
 * that yields codes. Frames from the source reach frameArrived, which paints them and submits them
 * to the decoder. The decoder's codesFound ends reading through takeCodes. Source errors mark the
 * view failed and, while reading, keep one restart pending until a frame arrives.
 */
#include "CodeReaderView.h"

#include "platform/CameraFrameSource.h"
#include "platform/FrameDecoder.h"
#include "ui/Fonts.h"

#include <QDebug>
#include <QPainter>

#include <utility>

CodeReaderView::CodeReaderView(const QRectF &frame, QWidget *parent, CameraFrameSource *source)
    : ui::View(frame, parent), m_source(source ? source : CameraFrameSource::create())
{
    // Parenting a given source as well makes the view own and destroy it in either case.
    m_source->setParent(this);
    m_decoder = new FrameDecoder(this);
    setBackgroundColor(Qt::transparent);
    connect(m_source, &CameraFrameSource::frameAvailable, this, &CodeReaderView::frameArrived);
    connect(m_source, &CameraFrameSource::errorOccurred, this, &CodeReaderView::sourceFailed);
    connect(m_decoder, &FrameDecoder::codesFound, this, &CodeReaderView::takeCodes);
    connect(m_decoder, &FrameDecoder::frameRead, this, [this](const QList<DecodedCode> &codes) {
        if (m_reading)
            Q_EMIT frameChecked(int(codes.size()));
    });
}

CodeReaderView::~CodeReaderView()
{
    // Cancelling here keeps a pending retry from calling back into a destroyed view.
    ui::Scheduler::instance().cancel(m_retry);
}

QString CodeReaderView::unavailableText()
{
    return QStringLiteral("无法使用相机");
}

bool CodeReaderView::isCameraAvailable() const
{
    return m_source && m_source->isAvailable();
}

QString CodeReaderView::shownText() const
{
    return m_failed || (m_frame.isNull() && !isCameraAvailable()) ? unavailableText() : QString();
}

void CodeReaderView::start()
{
    m_reading = true;
    if (m_source)
        m_source->start();
}

void CodeReaderView::stop()
{
    m_reading = false;
    ui::Scheduler::instance().cancel(std::exchange(m_retry, 0));
    if (m_source)
        m_source->stop();
}

void CodeReaderView::sourceFailed(const QString &message)
{
    if (!m_failed) {
        qWarning().noquote() << "the scanner's camera failed:" << message;
        m_failed = true;
        update();
    }
    // Whatever failed may come back: a camera plugged in again, pictures put in the folder.
    if (m_reading && !ui::Scheduler::instance().isActive(m_retry)) {
        m_retry = ui::Scheduler::instance().after(RetryMs, this, [this] {
            m_retry = 0;
            if (m_reading && m_source)
                m_source->start();
        });
    }
}

void CodeReaderView::frameArrived(const QImage &frame)
{
    // Any arriving frame clears the failure, so the square switches back to the picture.
    m_failed = false;
    m_frame = frame;
    update();
    // m_submitted changes only when the decoder accepts the frame, so didRead reports the last
    // accepted frame rather than merely the latest one shown.
    if (m_reading && m_decoder->submit(frame))
        m_submitted = frame;
}

void CodeReaderView::takeCodes(const QList<DecodedCode> &codes)
{
    // A frame read after stop() (or after the first hit) reports nothing.
    if (!m_reading)
        return;
    // Stopping before emitting clears m_reading, so codes from frames still in the decoder are
    // dropped by the check above.
    stop();
    Q_EMIT didRead(codes, m_submitted);
}

void CodeReaderView::paintEvent(QPaintEvent *event)
{
    ui::View::paintEvent(event);
    QPainter p(this);
    if (m_frame.isNull() || m_failed) {
        p.fillRect(rect(), QColor(0x20, 0x20, 0x20));
        const QString text = shownText();
        if (!text.isEmpty()) {
            p.setPen(QColor(0xb0, 0xb0, 0xb0));
            p.setFont(ui::Fonts::system(14));
            p.drawText(rect(), Qt::AlignCenter, text);
        }
        return;
    }
    // Fill the square, keeping the frame's proportions; the middle of the frame shows.
    const QSizeF shown = QSizeF(m_frame.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
    const QRectF target((width() - shown.width()) / 2, (height() - shown.height()) / 2, shown.width(),
                        shown.height());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, m_frame);
}
