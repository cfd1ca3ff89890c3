#pragma once

#include "core/PicListBean.h"

#include "ui/View.h"

class DLImageView;
class PQLabel;
namespace ui {
class ImageView;
class PageControl;
class ScrollView;
} // namespace ui

// The listing's large photos in a paging carousel with a page label ("2/5"). Filled once; a
// listing without photos gives a carousel of zero size. Photos load through the image cache
// as their pages are shown (the first two at once), each with its spinner until it arrives; a
// page's view is made when it comes near the page shown.
class QMBCarImageView : public ui::View
{
    Q_OBJECT
public:
    explicit QMBCarImageView(const QRectF &frame, QWidget *parent = nullptr);

    void setImageArray(const QList<PicListBeanPtr> &photos);
    QList<PicListBeanPtr> imageArray() const { return m_imageArray; }
    ui::ScrollView *imageScroll() const { return m_imageScroll; }
    ui::PageControl *pageControl() const { return m_pageControl; }
    PQLabel *pageControlLabel() const { return m_pageControlLabel; }
    // The photo views, in order (those of pages not yet near the one shown are made here).
    QList<DLImageView *> photoViews();
    int currentPage() const { return m_currentPage; }

private:
    void scrollViewDidScroll();
    void loadPhotosNear(int page);
    // The view of a page, made when first needed.
    DLImageView *photoView(int page);

    ui::ScrollView *m_imageScroll = nullptr;
    ui::PageControl *m_pageControl = nullptr;
    PQLabel *m_pageControlLabel = nullptr;
    ui::ImageView *m_pageControlBackground = nullptr;
    QList<PicListBeanPtr> m_imageArray;
    // One per page, nullptr until the page comes near the one shown.
    QList<DLImageView *> m_photoViews;
    QList<bool> m_requested;
    int m_currentPage = 0;
};
