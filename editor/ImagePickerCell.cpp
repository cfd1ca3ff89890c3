/*
 * Fills one picker row with a day's thumbnails, shows a check mark on each photo already chosen
 * and sends each thumbnail tap, with its path, to the choose callback.
 */
#include "ImagePickerCell.h"

#include "ImageCell.h"
#include "ImageThumbView.h"
#include "ui/ImageView.h"

ImagePickerCell::ImagePickerCell(const QString &reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCell::Default, reuseIdentifier)
{
    setSelectionStyle(SelectionNone);
}

void ImagePickerCell::setImageDict(const ImageDayGroup &group, const QStringList &chooseArray)
{
    m_imageArray = group.paths;
    // The thumbnails are laid out again on every call, so a reused cell shows the new day.
    m_thumbnails = ImageCell::layoutDay(contentView(), group);
    for (ImageThumbView *thumb : std::as_const(m_thumbnails)) {
        if (chooseArray.contains(thumb->path()))
            thumb->chooseImage()->show();
        // The callback is read when the tap happens, so one set after layout still receives taps.
        thumb->setTouchImage([this, thumb] {
            if (m_chooseImageBlock)
                m_chooseImageBlock(thumb, thumb->path());
        });
    }
}
