#include "CodeReaderView.h"

#include "platform/CameraFrameSource.h"
#include "platform/FrameDecoder.h"
#include "ui/Fonts.h"

#include <QPainter>

CodeReaderView::CodeReaderView(const QRectF &frame, QWidget *parent, CameraFrameSource *source)
    : ui::View(frame, parent), m_source(source ? source : CameraFrameSource::create())
{
    m_source->setParent(this);
    m_decoder = new FrameDecoder(this);
    setBackgroundColor(Qt::transparent);
    connect(m_source, &CameraFrameSource::frameAvailable, this, &CodeReaderView::frameArrived);
    connect(m_decoder, &FrameDecoder::codesFound, this, &CodeReaderView::codesFound);
    connect(m_decoder, &FrameDecoder::frameRead, this, [this](const QList<DecodedCode> &codes) {
        if (m_reading)
            Q_EMIT frameChecked(int(codes.size()));
    });
}

CodeReaderView::~CodeReaderView() = default;

QString CodeReaderView::unavailableText()
{
    return QStringLiteral("无法使用相机");
}

bool CodeReaderView::isCameraAvailable() const
{
    return m_source && m_source->isAvailable();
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
    if (m_source)
        m_source->stop();
}

void CodeReaderView::frameArrived(const QImage &frame)
{
    m_frame = frame;
    update();
    if (m_reading && m_decoder->submit(frame))
        m_submitted = frame;
}

void CodeReaderView::codesFound(const QList<DecodedCode> &codes)
{
    // A frame read after stop() (or after the first hit) reports nothing.
    if (!m_reading)
        return;
    stop();
    Q_EMIT didRead(codes, m_submitted);
}

void CodeReaderView::paintEvent(QPaintEvent *event)
{
    ui::View::paintEvent(event);
    QPainter p(this);
    if (m_frame.isNull()) {
        p.fillRect(rect(), QColor(0x20, 0x20, 0x20));
        if (!isCameraAvailable()) {
            p.setPen(QColor(0xb0, 0xb0, 0xb0));
            p.setFont(ui::Fonts::system(14));
            p.drawText(rect(), Qt::AlignCenter, unavailableText());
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
