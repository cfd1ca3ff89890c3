#include "CompanyInfoViewController.h"

#include "CompanyInfoCell.h"

#include "screens/PQLabel.h"
#include "screens/StringAdd.h"

#include "core/AccountContentBean.h"
#include "core/EntityHelper.h"
#include "platform/TextMeasure.h"
#include "ui/Fonts.h"
#include "ui/TableView.h"
#include "ui/View.h"
#include "ui/ViewTree.h"

#include <QDebug>

namespace {
constexpr qreal ValueWidth = 180;
constexpr qreal IntroductionWidth = 295;
constexpr qreal IntroductionRowWidth = 300;

qreal textHeight(const QString &text, qreal width)
{
    return noZero(TextMeasure::size(text, ui::Fonts::system(14), QSizeF(width, TextMeasure::Unbounded),
                                    LineBreak::CharWrap))
        .height();
}

QString rectText(const QRect &r)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}
} // namespace

CompanyInfoViewController::CompanyInfoViewController(QObject *parent) : UIBaseViewController(parent) { }

void CompanyInfoViewController::viewDidLoad()
{
    UIBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("公司信息"));
    m_titleArray = {QStringLiteral("名称"),     QStringLiteral("简称"),    QStringLiteral("所在城市"),
                    QStringLiteral("所在地址"), QStringLiteral("邮编"),    QStringLiteral("传真"),
                    QStringLiteral("联系方式"), QStringLiteral("主营品牌")};

    AccountContentBeanPtr bean = AccountContentBean::getDate();
    if (!bean)
        bean = AccountContentBeanPtr(new AccountContentBean);
    m_dataArray = {bean->CompanyFullName(), bean->CompanyShortName(), bean->CityName(),
                   bean->CompanyAddress(),  bean->PostalCode(),       bean->FaxNum(),
                   bean->Phone(),           bean->MajorBrand()};
    for (QString &value : m_dataArray) {
        if (value.isNull())
            value = QString(QLatin1String(""));
    }
    m_jianjieStr = bean->CompanyIntroduction();

    const QRect bounds = view()->rect();
    const QRectF frame(bounds.x(), bounds.y(), bounds.width(), bounds.height() - 64);
    qInfo().noquote() << QStringLiteral("公司信息frame =%1").arg(rectText(frame.toRect()));
    m_infoTableView = new ui::TableView(frame, ui::TableView::Plain);
    m_infoTableView->setSeparatorStyle(ui::TableView::SeparatorSingleLine);
    m_infoTableView->setBackgroundColor(Qt::transparent);
    m_infoTableView->setDelegate(this);
    m_infoTableView->setDataSource(this);
    auto *footer = new ui::View(QRectF(0, 0, 320, 40));
    footer->setBackgroundColor(Qt::transparent);
    m_infoTableView->setTableFooterView(footer);
    ui::addSubview(view(), m_infoTableView);
    m_infoTableView->reloadData();
    loadCompanyInfo();
}

int CompanyInfoViewController::numberOfSections(ui::TableView *)
{
    return 2;
}

int CompanyInfoViewController::numberOfRows(ui::TableView *, int section)
{
    return section == 0 ? int(m_titleArray.size()) : 1;
}

QString CompanyInfoViewController::titleForHeader(ui::TableView *, int section)
{
    return section == 0 ? QStringLiteral("基本信息") : QStringLiteral("公司简介");
}

qreal CompanyInfoViewController::heightForHeader(ui::TableView *, int)
{
    return 35;
}

qreal CompanyInfoViewController::heightForRow(ui::TableView *, const ui::IndexPath &indexPath)
{
    const qreal m = indexPath.section == 0 ? textHeight(m_dataArray.value(indexPath.row), ValueWidth)
                                           : textHeight(m_jianjieStr, IntroductionRowWidth);
    return m > 30 ? m + 14 : 44;
}

ui::TableViewCell *CompanyInfoViewController::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    if (indexPath.section == 0) {
        auto *cell = static_cast<CompanyInfoCell *>(table->dequeueReusableCell(QStringLiteral("cellname1")));
        if (!cell)
            cell = new CompanyInfoCell(ui::TableViewCell::Value1, QStringLiteral("cellname1"), ValueWidth);
        cell->textLabel()->setFont(ui::Fonts::system(14));
        cell->textLabel()->setText(m_titleArray.value(indexPath.row));
        const QString value = m_dataArray.value(indexPath.row);
        const qreal m = textHeight(value, ValueWidth);
        PQLabel *label = cell->DataLabel();
        label->setLineBreakMode(LineBreak::CharWrap);
        if (m > 30) {
            label->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            label->setFrame(QRectF(130, 7, ValueWidth, m));
        } else {
            label->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            label->setFrame(QRectF(130, 7, ValueWidth, 30));
        }
        label->setText(value);
        return cell;
    }
    auto *cell = static_cast<CompanyInfoCell *>(table->dequeueReusableCell(QStringLiteral("cellname2")));
    if (!cell)
        cell = new CompanyInfoCell(ui::TableViewCell::Value1, QStringLiteral("cellname2"), IntroductionWidth);
    if (IsEmptyValue(m_jianjieStr))
        m_jianjieStr = QStringLiteral("无");
    const qreal e = textHeight(m_jianjieStr, IntroductionWidth);
    PQLabel *label = cell->DataLabel();
    label->setLineBreakMode(LineBreak::CharWrap);
    label->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setFrame(QRectF(310 - IntroductionWidth - 5, label->y(), IntroductionWidth, qMax(e, qreal(30))));
    label->setText(m_jianjieStr);
    return cell;
}
