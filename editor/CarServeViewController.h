#pragma once

#include "ChooseTableViewController.h"

#include <QJsonArray>

#include <functional>

// The dealer services a listing offers. The listing keeps them as a text with one character
// per entry of the dealership's stored service list (`Business`), "1" for an offered service;
// a character the text lacks counts as "0". A service whose BStatus is not 1 may not be
// changed. "确定" hands back the edited text, at least one character per service, with any
// characters past the list as they came.
class CarServeViewController : public ChooseTableViewController
{
    Q_OBJECT
public:
    using ChooseServeBlock = std::function<void(const QString &dealerBusiness)>;

    explicit CarServeViewController(const QString &dealerBusiness, QObject *parent = nullptr);

    void chooseServe(ChooseServeBlock block) { m_chooseServeBlock = std::move(block); }
    QString DealerBusiness() const { return m_dealerBusiness; }
    // The services read from `Business` when the screen was made.
    QJsonArray services() const { return m_services; }
    // Whether the service at this position is offered and may be changed.
    bool isOffered(int index) const;
    bool mayChange(int index) const;

    int numberOfRows(ui::TableView *, int) override { return int(m_services.size()); }
    ui::TableViewCell *cellForRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath) override;
    void footerViewSelected() override;

protected:
    void viewDidLoad() override;

private:
    QString m_dealerBusiness;
    QJsonArray m_services;
    ChooseServeBlock m_chooseServeBlock;
};
