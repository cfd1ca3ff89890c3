#include "QidongyeViewController.h"

#include "core/DefaultsKeys.h"
#include "platform/UserDefaults.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"

#include <QDebug>

QidongyeViewController::QidongyeViewController(QObject *parent) : UIBaseViewController(parent) { }

int QidongyeViewController::pageHeight()
{
    return ui::Screen::height() == 568 ? 568 : 480;
}

QString QidongyeViewController::pageImageName(int page, int height)
{
    return height == 568 ? QStringLiteral("qidongye%1.png").arg(page)
                         : QStringLiteral("qidongye%1_s.png").arg(page);
}

void QidongyeViewController::setBackButton()
{
    // The guide has no way back.
}

void QidongyeViewController::viewDidLoad()
{
    UIBaseViewController::viewDidLoad();
    const int width = ui::Screen::width();
    const int height = pageHeight();
    qInfo().noquote() << QStringLiteral("qidongye Frame ==") +
                             QStringLiteral("{{0, 0}, {%1, %2}}").arg(width).arg(height);

    m_scrollview = new ui::ScrollView(QRectF(0, 0, width, height), view());
    m_scrollview->setContentSize(QSizeF(width * PageCount, height));
    m_scrollview->setPagingEnabled(true);
    m_scrollview->setShowsHorizontalScrollIndicator(false);
    m_scrollview->setBounces(false);
    for (int page = 1; page <= PageCount; ++page) {
        auto *picture =
            new ui::ImageView(QRectF(width * (page - 1), 0, width, height), m_scrollview->contentView());
        picture->setImageNamed(pageImageName(page, height));
    }
    m_enterButton =
        new ui::Button(QRectF(width * (PageCount - 1), 0, width, height), m_scrollview->contentView());
    connect(m_enterButton, &ui::Button::clicked, this, &QidongyeViewController::qiehuan);

    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setString(QStringLiteral("1"), DefaultsKeys::FirstLogin);
    defaults.synchronize();
}

void QidongyeViewController::qiehuan()
{
    Q_EMIT guideFinished();
}
