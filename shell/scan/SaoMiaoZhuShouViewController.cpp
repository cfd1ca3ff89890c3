/*
 * Runs the scanner screen. On load it starts a repeating 3.0 s timer for the scan line, lays out
 * four corner marks and the code reader around a square window centred on the screen, and parks
 * the line on the window's top edge. Appearing starts the reader and the sweep, and disappearing
 * stops the reader and cancels the timer. The first read stops the reader, hides the line and
 * emits codeRead, then after the hand-on delay pushes a result screen that carries the text.
 */
#include "SaoMiaoZhuShouViewController.h"

#include "CodeReaderView.h"
#include "SaoMiaoLoginViewController.h"

#include "ui/Animation.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/ViewTree.h"

#include <cmath>

namespace {
constexpr QByteArrayView kSweep = "sweep";
}

SaoMiaoZhuShouViewController::SaoMiaoZhuShouViewController(CameraFrameSource *source, QObject *parent)
    : ui::ViewController(parent), m_source(source)
{ }

SaoMiaoZhuShouViewController::~SaoMiaoZhuShouViewController()
{
    // Both scheduled ids are cancelled so that neither a sweep nor a hand-on callback runs on a
    // destroyed screen.
    ui::Scheduler::instance().cancel(m_timer);
    ui::Scheduler::instance().cancel(m_handOn);
}

void SaoMiaoZhuShouViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    setTitle(QStringLiteral("扫码助手"));
    view()->setBackgroundColor(Qt::black);
    initData();
    initilazeView();
}

void SaoMiaoZhuShouViewController::initData()
{
    // The timer only restarts the sweep later; the first sweep starts from viewWillAppear, which
    // sees this id already set.
    m_timer = ui::Scheduler::instance().every(SweepMs, this, [this] { scannerReadView(); });
}

ui::ImageView *SaoMiaoZhuShouViewController::addImageViewWithImageName(const QString &name,
                                                                       const QRect &frame, int tag)
{
    auto *image = new ui::ImageView(QRectF(frame), view());
    image->setImageNamed(name);
    ui::setTag(image, tag);
    return image;
}

void SaoMiaoZhuShouViewController::initilazeView()
{
    // Worked example on a 320-wide screen: left is 40 and out is 3, so the top-left mark spans x
    // 37 to 63 and y 97 to 123. It stands 3 out of the window and overlaps it by 23, and the other
    // corners use far 257 and bottom 317.
    const int left = (ui::Screen::width() - ReaderSize) / 2;
    const int out = CornerSize - CornerOverlap; // how far a corner mark stands out of the window
    const int near = left - out;
    const int far = left + ReaderSize - CornerOverlap;
    const int top = ReaderTop - out;
    const int bottom = ReaderTop + ReaderSize - CornerOverlap;
    addImageViewWithImageName(QStringLiteral("topLeft.png"), QRect(near, top, CornerSize, CornerSize), 1001);
    addImageViewWithImageName(QStringLiteral("topRight.png"), QRect(far, top, CornerSize, CornerSize), 1002);
    addImageViewWithImageName(QStringLiteral("bLeft.png"), QRect(near, bottom, CornerSize, CornerSize), 1003);
    addImageViewWithImageName(QStringLiteral("bRight.png"), QRect(far, bottom, CornerSize, CornerSize), 1004);

    m_readerView = new CodeReaderView(QRectF(left, ReaderTop, ReaderSize, ReaderSize), view(), m_source);
    m_source = nullptr; // the reader owns it now
    connect(m_readerView, &CodeReaderView::didRead, this,
            [this](const QList<DecodedCode> &codes, const QImage &) {
                // An empty list of codes is passed on as an empty text, which the result screen
                // then classifies as nothing read.
                didRead(codes.isEmpty() ? QString() : codes.first().text);
            });

    // The line keeps its picture's own size; its vertical centre rests on the window's top edge.
    m_scannerLine = new ui::ImageView(view());
    m_scannerLine->setImageNamed(QStringLiteral("buleLine.png"));
    m_scannerLine->sizeToFit();
    const QSize line = m_scannerLine->size();
    m_lineTop = ReaderTop - line.height() / 2;
    m_scannerLine->move((ui::Screen::width() - line.width()) / 2, m_lineTop);
    // The line is kept above the reader and the corner marks so the sweep is drawn over the camera
    // picture.
    m_scannerLine->raise();
}

void SaoMiaoZhuShouViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    startReadView();
    ui::setHidden(m_scannerLine, false);
    // The first appearance after viewDidLoad finds initData's timer and only starts a sweep. A
    // return after viewWillDisappear finds the id cleared, so it restarts the scan 50 ms later and
    // makes a new timer.
    if (m_timer) {
        scannerReadView();
        return;
    }
    ui::Scheduler::instance().after(50, this, [this] { beginScan(); });
    m_timer = ui::Scheduler::instance().every(SweepMs, this, [this] { scannerReadView(); });
}

void SaoMiaoZhuShouViewController::viewWillDisappear(bool animated)
{
    ui::ViewController::viewWillDisappear(animated);
    if (m_readerView)
        m_readerView->stop();
    // Clearing the id is what tells the next viewWillAppear to restart the scan and the timer.
    ui::Scheduler::instance().cancel(m_timer);
    m_timer = 0;
}

void SaoMiaoZhuShouViewController::startReadView()
{
    if (m_readerView)
        m_readerView->start();
}

void SaoMiaoZhuShouViewController::beginScan()
{
    startReadView();
    ui::setHidden(m_scannerLine, false);
    scannerReadView();
}

void SaoMiaoZhuShouViewController::scannerReadView()
{
    if (!m_scannerLine)
        return;
    // The QPointer copy lets each animation step do nothing once the line has been deleted.
    QPointer<ui::ImageView> line = m_scannerLine;
    const int top = m_lineTop;
    line->move(line->x(), top);
    // From the top edge down the window's height over 3.0 s; it stays at the bottom afterwards.
    ui::Animation::start(line, QByteArray(kSweep.data(), kSweep.size()), SweepMs, ui::Animation::Linear,
                         [line, top](qreal t) {
                             // t runs linearly from 0 to 1, so halfway through the 3.0 s the line
                             // is 120 below the top edge, and at the end it is 240 below.
                             if (line)
                                 line->move(line->x(), top + int(std::lround(t * ReaderSize)));
                         });
}

void SaoMiaoZhuShouViewController::didRead(const QString &text)
{
    if (m_readerView)
        m_readerView->stop();
    if (m_scannerLine) {
        ui::Animation::stop(m_scannerLine, QByteArray(kSweep.data(), kSweep.size()));
        ui::setHidden(m_scannerLine, true);
    }
    m_resultURL = text;
    Q_EMIT codeRead(text);
    // A read that arrives while a hand-on is pending replaces it, so only the latest text is
    // pushed.
    ui::Scheduler::instance().cancel(m_handOn);
    m_handOn = ui::Scheduler::instance().after(HandOnMs, this, [this] { jumpToNext(); });
}

void SaoMiaoZhuShouViewController::jumpToNext()
{
    // The id is cleared first, so the destructor does not cancel an id that has already run.
    m_handOn = 0;
    pushViewControllerWithUrlString(m_resultURL);
}

void SaoMiaoZhuShouViewController::pushViewControllerWithUrlString(const QString &text)
{
    ui::NavigationController *nav = navigationController();
    // Without a navigation controller nothing is pushed and no result screen is created.
    if (!nav)
        return;
    auto *result = new SaoMiaoLoginViewController;
    result->setWebUrl(text);
    nav->pushViewController(result, true);
}
