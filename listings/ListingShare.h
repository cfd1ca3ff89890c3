#pragma once

#include "core/CarListBean.h"

#include <QImage>

namespace ui {
class ViewController;
}

// Opens the share sheet for a listing row over a screen: the texts of every platform (SMS,
// WeChat friends and moments, Sina Weibo), the share title, the general text with the
// listing's address and the row's picture. The search sets the WeChat page and the share
// title only (withPlatformTexts false).
namespace ListingShare {
void shareListing(const CarListBean &row, const QImage &image, ui::ViewController *presenter,
                  bool withPlatformTexts = true);
}
