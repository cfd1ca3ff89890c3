#pragma once

#include "ImageHelperManager.h"
#include "ui/TableViewCell.h"

#include <functional>

class ImageThumbView;

// One day of the album picker: laid out as the album's day row; chosen photos show their
// check mark, and a tap on a photo goes to the choose callback.
class ImagePickerCell : public ui::TableViewCell
{
    Q_OBJECT
public:
    explicit ImagePickerCell(const QString &reuseIdentifier);

    void setImageDict(const ImageDayGroup &group, const QStringList &chooseArray);
    void ChooseImage(std::function<void(ImageThumbView *thumbnail, const QString &path)> choose)
    {
        m_chooseImageBlock = std::move(choose);
    }
    const QStringList &imageArray() const { return m_imageArray; }
    QList<ImageThumbView *> thumbnails() const { return m_thumbnails; }

private:
    QStringList m_imageArray;
    QList<ImageThumbView *> m_thumbnails;
    std::function<void(ImageThumbView *, const QString &)> m_chooseImageBlock;
};
