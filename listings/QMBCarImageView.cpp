/*
 * Builds a paging photo carousel: a scroll view with one page per photo, a page control kept in
 * step but hidden, and a "current/total" label over a background picture. setImageArray sizes the
 * content, resets the page and makes one empty view slot and one request flag per photo. Each
 * scroll works out the page under the centre and has loadPhotosNear make and fill the views of
 * that page and its neighbours. Each page's photo is asked for only once. Until setImageArray
 * runs, the slot lists are empty, so scrolling and photoViews do nothing.
 */
#include "QMBCarImageView.h"

#include "screens/DLImageView.h"
#include "screens/PQLabel.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/PageControl.h"
#include "ui/ScrollView.h"
#include "ui/ViewTree.h"

#include <QUrl>

#include <cmath>

QMBCarImageView::QMBCarImageView(const QRectF &frame, QWidget *parent) : ui::View(frame, parent)
{
    const qreal w = frame.width(), h = frame.height();
    m_imageScroll = new ui::ScrollView(QRectF(0, 0, w, h), this);
    m_imageScroll->setBackgroundColor(Qt::transparent);
    m_imageScroll->setPagingEnabled(true);
    m_imageScroll->setShowsVerticalScrollIndicator(false);
    connect(m_imageScroll, &ui::ScrollView::didScroll, this, [this] { scrollViewDidScroll(); });

    m_pageControl = new ui::PageControl(QRectF(0, h - 20, w, 13), this);
    // The page control only mirrors the page and takes no taps.
    ui::setUserInteractionEnabled(m_pageControl, false);

    // The label's background picture lies under it.
    m_pageControlBackground = new ui::ImageView(QRectF((w - 61) / 2, h - 25, 61, 17), this);
    m_pageControlBackground->setImageNamed(QStringLiteral("imagepagecontrol"));
    m_pageControlBackground->hide();
    m_pageControlLabel = new PQLabel(QRectF((w - 61) / 2, h - 25, 61, 17), this);
    m_pageControlLabel->setObjectName(QStringLiteral("PageLabel"));
    m_pageControlLabel->setTextAlignment(Qt::AlignHCenter);
    m_pageControlLabel->setFont(ui::Fonts::system(15));
    m_pageControlLabel->setTextColor(Qt::white);
    m_pageControlLabel->hide();
}

void QMBCarImageView::setImageArray(const QList<PicListBeanPtr> &photos)
{
    // With no photos, the carousel shrinks to an empty frame and keeps its earlier photos and
    // views.
    if (photos.isEmpty()) {
        setFrame(QRectF());
        return;
    }
    m_imageArray = photos;
    const int n = int(photos.size());
    const qreal w = m_imageScroll->width(), h = m_imageScroll->height();
    m_imageScroll->setContentSize(QSizeF(n * w, h));
    m_imageScroll->setContentOffset(QPointF(0, 0));
    m_pageControl->setNumberOfPages(n);
    m_pageControl->setCurrentPage(0);
    // The numeric label takes the dots' place; the control is still kept on the current page.
    m_pageControl->hide();
    m_currentPage = 0;
    m_pageControlLabel->setText(QStringLiteral("%1/%2").arg(1).arg(n));
    m_pageControlBackground->show();
    m_pageControlBackground->raise();
    m_pageControlLabel->show();
    m_pageControlLabel->raise();
    m_photoViews = QList<DLImageView *>(n, nullptr);
    m_requested = QList<bool>(n, false);
    loadPhotosNear(0);
}

DLImageView *QMBCarImageView::photoView(int page)
{
    // A page's view sits at page × width: page 2 of a 300-wide carousel starts at x = 600.
    if (!m_photoViews.at(page)) {
        const qreal w = m_imageScroll->width(), h = m_imageScroll->height();
        auto *photo = new DLImageView(QRectF(page * w, 0, w, h));
        ui::addSubview(m_imageScroll, photo);
        m_photoViews[page] = photo;
    }
    return m_photoViews.at(page);
}

QList<DLImageView *> QMBCarImageView::photoViews()
{
    for (int i = 0; i < m_photoViews.size(); ++i)
        photoView(i);
    return m_photoViews;
}

void QMBCarImageView::loadPhotosNear(int page)
{
    // The page shown and its neighbours; the others load when the dealer comes near them.
    for (int i = qMax(0, page - 1); i <= qMin(int(m_photoViews.size()) - 1, page + 1); ++i) {
        // Once asked for, a page is never asked for again until setImageArray resets the flags,
        // whatever its load's outcome.
        if (m_requested.at(i))
            continue;
        m_requested[i] = true;
        // Decoded at the size the carousel shows it, not the camera's.
        const QSize pixels = (QSizeF(m_imageScroll->size()) * devicePixelRatioF()).toSize();
        photoView(i)->setImageWithURL(QUrl(m_imageArray.at(i)->PicturePathBig()), QImage(), pixels);
    }
}

void QMBCarImageView::scrollViewDidScroll()
{
    const qreal w = m_imageScroll->width();
    if (w <= 0 || m_imageArray.isEmpty())
        return;
    // This picks the page whose middle the centre has crossed. With w = 300 and offset 420,
    // floor((420 + 150) / 300) = 1, the second page.
    const int page = int(std::floor((m_imageScroll->contentOffset().x() + w / 2) / w));
    const int n = int(m_imageArray.size());
    // Clamped so that an overscroll past either end still gives a valid page index.
    m_currentPage = qBound(0, page, n - 1);
    m_pageControl->setCurrentPage(m_currentPage);
    m_pageControlLabel->setText(QStringLiteral("%1/%2").arg(page + 1).arg(n));
    loadPhotosNear(m_currentPage);
}
