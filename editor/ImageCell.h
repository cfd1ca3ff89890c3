#pragma once

#include "ImageHelperManager.h"
#include "ui/TableViewCell.h"
#include "ui/ViewController.h"

#include <QPointer>

#include <functional>

class ImageThumbView;
class PQLabel;

// One day of the album screen: the day above its photos, three 96-point thumbnails a line. A
// tap on a photo opens its action sheet: save to the photo library, share, edit, delete.
class ImageCell : public ui::TableViewCell
{
    Q_OBJECT
public:
    explicit ImageCell(const QString &reuseIdentifier);

    // The row height for a day of `count` photos.
    static qreal heightForCount(int count);
    // Lays a day out in `content`: the day label, then the thumbnails; gives the thumbnails.
    static QList<ImageThumbView *> layoutDay(ui::View *content, const ImageDayGroup &group);

    void setImageDict(const ImageDayGroup &group);
    const QStringList &imageArray() const { return m_imageArray; }
    QList<ImageThumbView *> thumbnails() const { return m_thumbnails; }

    void editImage(std::function<void(const QString &path)> edit) { m_editImageBlock = std::move(edit); }
    void reloadImage(std::function<void()> reload) { m_reloadImageBlock = std::move(reload); }
    // The screen the sharing sheet opens over.
    void setPresenter(ui::ViewController *presenter) { m_presenter = presenter; }

    // The photo's action sheet.
    void ImageTouchWithFile(const QString &path);
    // Its actions.
    void saveToPhotoLibrary(const QString &path);
    void sharePhoto(const QString &path);
    void askToDelete(const QString &path);

Q_SIGNALS:
    // A save to the photo library ended (true when saved); its toast is showing.
    void savedToPhotoLibrary(bool ok);
    void shareSheetOpened();

private:
    QStringList m_imageArray;
    QList<ImageThumbView *> m_thumbnails;
    std::function<void()> m_reloadImageBlock;
    std::function<void(const QString &)> m_editImageBlock;
    QPointer<ui::ViewController> m_presenter;
};
