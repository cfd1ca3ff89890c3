/*
 * Validates and stores a dealer's listing submission while holding the store mutex. run checks the
 * identity fields against the account and reads OperationType (1 to 5). It loads the existing
 * listing when a DadiId is given, then calls checkFields. It picks the state from stateFor or from
 * a one-shot hook area, enforces the on-sale limit, and builds the photo list with photosFromNames
 * (Publish) or photosFromInline (Outbox). Only after all of these pass does it clear the hook,
 * merge the form's text fields into the listing, derive the model-based fields and BasicSet, and
 * put the listing in SimListingBook.
 */
#include "SimPublishDesk.h"

#include "SimCodec.h"
#include "SimContactBook.h"
#include "SimDealerCheck.h"
#include "SimDealerLimits.h"
#include "SimListingBook.h"

#include <QRegularExpression>

namespace sim {

namespace {
// Store area that holds the one-shot state override. forceNextState writes it; run reads it and
// then empties it.
const QString kHooks = QStringLiteral("publishHooks");
// Refusal message shared by every malformed-photo case in both photo paths.
const QString kBadPhotos = QStringLiteral("图片信息有误");

// True when every character is '0' or '1'. An empty string also passes, so an absent
// DealerBusiness or CarTypeConfig is accepted.
bool onlyBits(const QString &text)
{
    for (const QChar c : text) {
        if (c != QLatin1Char('0') && c != QLatin1Char('1'))
            return false;
    }
    return true;
}

// Accepts "YYYY-M" or "YYYY-MM" with a month from 1 to 12. For example, "2021-7" passes, while
// "2021-13" and "2021-07-01" fail. The year is not range-checked.
bool isMonth(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{1,2})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    const int month = match.captured(2).toInt();
    return month >= 1 && month <= 12;
}

// Checks only a length over four bytes and the JPEG start-of-image marker; the rest of the data is
// not parsed.
bool isJpeg(const QByteArray &bytes)
{
    return bytes.size() > 4 && bytes.startsWith("\xFF\xD8\xFF");
}

// Returns the index of the first photo whose string member `key` equals `value`, or -1. A missing
// member reads as an empty string, so searching for an empty value matches photos that lack the
// key.
int indexOfPhoto(const QJsonArray &photos, const QString &key, const QString &value)
{
    for (qsizetype i = 0; i < photos.size(); ++i) {
        if (photos.at(i).toObject().value(key).toString() == value)
            return int(i);
    }
    return -1;
}
} // namespace

SimPublishDesk::SimPublishDesk(SimStore &store) : m_store(store) { }

// Whitelist passed to SimDealerCheck::unknownParameters in run. A form carrying any other name is
// refused before any other check.
const QStringList &SimPublishDesk::formFields()
{
    static const QStringList fields = {
        QStringLiteral("WebChatCode"),
        QStringLiteral("Android"),
        QStringLiteral("CarId"),
        QStringLiteral("CarIntroduction"),
        QStringLiteral("CarPurpose"),
        QStringLiteral("CarSerialId"),
        QStringLiteral("CarTypeConfig"),
        QStringLiteral("Color"),
        QStringLiteral("DealerBusiness"),
        QStringLiteral("DrivingMileage"),
        QStringLiteral("DVAID"),
        QStringLiteral("ExamineExpireDate"),
        QStringLiteral("InnerColor"),
        QStringLiteral("InsuranceExpireDate"),
        QStringLiteral("IsFullCards"),
        QStringLiteral("IsVendorCertification"),
        QStringLiteral("LicenseCityId"),
        QStringLiteral("LicensedTime"),
        QStringLiteral("LicenseProviceId"),
        QStringLiteral("LinkManId"),
        QStringLiteral("MaintainRecord"),
        QStringLiteral("MasterBrandId"),
        QStringLiteral("MobilePhone"),
        QStringLiteral("OperationType"),
        QStringLiteral("PictureInfoList"),
        QStringLiteral("SalePrice"),
        QStringLiteral("DadiId"),
        QStringLiteral("UserId"),
        QStringLiteral("UserName"),
        QStringLiteral("PictureOperateDec"),
        QStringLiteral("PicturePosition"),
        QStringLiteral("Islicensed"),
        QStringLiteral("LinkManId2"),
        QStringLiteral("submitType"),
        QStringLiteral("statusType"),
        QStringLiteral("LowestPrice"),
        QStringLiteral("CarName"),
        QStringLiteral("CarPicName"),
        QStringLiteral("PictureEditTypeStr"),
        QStringLiteral("PictureFilePathStr"),
        QStringLiteral("PictureUppIDStr"),
        QStringLiteral("Exhaust"),
        QStringLiteral("GearBoxType"),
        QStringLiteral("IsIncTransFee"),
        QStringLiteral("piclist"),
    };
    return fields;
}

// Both 2 and 4 give 6, and both 3 and 5 give 1. The default 0 is never reached from run, because
// run limits the type to 1..5.
int SimPublishDesk::stateFor(int operationType)
{
    switch (operationType) {
    case 1:
        return 3;
    case 2:
        return 6;
    case 3:
        return 1;
    case 4:
        return 6;
    case 5:
        return 1;
    default:
        return 0;
    }
}

// Replaces the whole hook area. run applies it to the next submission that passes every check and
// then empties it, so a refused submission leaves the hook in place.
void SimPublishDesk::forceNextState(SimStore &store, int state, const QString &note)
{
    store.setArea(kHooks,
                  QJsonObject{{QStringLiteral("nextState"), state}, {QStringLiteral("nextNote"), note}});
}

// Returns the first refusal for a bad form value, or nullopt when all pass. Empty values skip each
// check, except the model check and, for operations other than 1, the required SalePrice and
// DrivingMileage.
std::optional<SimReply> SimPublishDesk::checkFields(const SimAccount &account, const SimRequest &request,
                                                    int operation) const
{
    auto field = [&](const QString &name) { return SimDealerCheck::formText(request, name); };

    // A CarId other than empty or "0" must name a known model. Otherwise a non-blank CarName is
    // required instead.
    const QString carId = field(QStringLiteral("CarId"));
    if (!carId.isEmpty() && carId != QLatin1String("0")) {
        if (!m_store.modelById(carId))
            return SimReply::dealerRefuse(QStringLiteral("车型不存在: %1").arg(carId));
    } else if (field(QStringLiteral("CarName")).trimmed().isEmpty()) {
        return SimReply::dealerRefuse(QStringLiteral("请选择车型或填写车型名称"), SimReply::BadRequest);
    }

    // The bounds are exclusive, so a SalePrice of "999.99" passes and "1000" is malformed. A value
    // that decimal() cannot parse is also malformed.
    const struct
    {
        const char *name;
        double max;
    } decimals[] = {
        {"SalePrice", 1000.0}, {"LowestPrice", 1000.0}, {"DrivingMileage", 1000.0}, {"Exhaust", 100.0}};
    for (const auto &d : decimals) {
        const QString value = field(QLatin1String(d.name));
        if (value.isEmpty())
            continue;
        const auto number = SimDealerCheck::decimal(value);
        if (!number || *number >= d.max)
            return SimDealerCheck::malformed(QLatin1String(d.name));
    }
    // Drafts (operation 1) may omit SalePrice and DrivingMileage; every other operation must send
    // both.
    if (operation != 1) {
        for (const char *name : {"SalePrice", "DrivingMileage"}) {
            if (field(QLatin1String(name)).isEmpty())
                return SimReply::dealerRefuse(QStringLiteral("缺少参数: %1").arg(QLatin1String(name)),
                                              SimReply::BadRequest);
        }
    }
    // Flags accept only an empty value, "0" or "1".
    for (const char *name : {"Islicensed", "IsFullCards", "IsVendorCertification", "IsIncTransFee"}) {
        const QString value = field(QLatin1String(name));
        if (!value.isEmpty() && value != QLatin1String("0") && value != QLatin1String("1"))
            return SimDealerCheck::malformed(QLatin1String(name));
    }
    // Codes must lie in 0..max inclusive, so CarPurpose "3" passes and "4" fails.
    const struct
    {
        const char *name;
        int max;
    } codes[] = {{"CarPurpose", 3}, {"MaintainRecord", 2}};
    for (const auto &c : codes) {
        const QString value = field(QLatin1String(c.name));
        const auto number = SimDealerCheck::integer(value);
        if (!value.isEmpty() && (!number || *number < 0 || *number > c.max))
            return SimDealerCheck::malformed(QLatin1String(c.name));
    }
    for (const char *name : {"LicensedTime", "ExamineExpireDate", "InsuranceExpireDate"}) {
        const QString value = field(QLatin1String(name));
        if (!value.isEmpty() && !isMonth(value))
            return SimDealerCheck::malformed(QLatin1String(name));
    }
    // Bit strings may be any length. run later reads CarTypeConfig one character per feature.
    for (const char *name : {"DealerBusiness", "CarTypeConfig"}) {
        if (!onlyBits(field(QLatin1String(name))))
            return SimDealerCheck::malformed(QLatin1String(name));
    }
    const QString cityId = field(QStringLiteral("LicenseCityId"));
    if (!cityId.isEmpty() && !m_store.cityById(cityId))
        return SimReply::dealerRefuse(QStringLiteral("上牌城市不存在: %1").arg(cityId));
    // Contacts are looked up under the account's own DVAID, so a contact id that is not found
    // there is refused. An empty id or "0" skips the lookup.
    SimContactBook contacts(m_store);
    for (const char *name : {"LinkManId", "LinkManId2"}) {
        const QString id = field(QLatin1String(name));
        if (!id.isEmpty() && id != QLatin1String("0") && !contacts.contact(account.dvaId, id))
            return SimReply::dealerRefuse(QStringLiteral("联系人不存在: %1").arg(id));
    }
    return std::nullopt;
}

// Rebuilds the photo list from '|'-separated "name,md5" entries. Each named photo must already be
// in the store, and its MD5 must match after upper-casing. A name found in `current` keeps its
// stored object; a new name gets a fresh UppId. An empty piclist gives an empty list, which
// removes every photo.
std::optional<SimReply> SimPublishDesk::photosFromNames(const QString &piclist, const QJsonArray &current,
                                                        QJsonArray *photos)
{
    *photos = QJsonArray();
    if (piclist.isEmpty())
        return std::nullopt;
    const QStringList entries = piclist.split(QLatin1Char('|'));
    // The count is checked before any entry is read.
    if (entries.size() > SimListingBook::kMaxPhotos)
        return SimReply::dealerRefuse(QStringLiteral("图片不能超过%1张").arg(SimListingBook::kMaxPhotos));
    SimListingBook book(m_store);
    for (const QString &entry : entries) {
        // lastIndexOf lets the name itself contain commas. For example, "a,b.jpg,ab12" gives the
        // name "a,b.jpg" and the md5 "AB12". A missing comma (-1) or an empty name (0) is refused.
        const qsizetype comma = entry.lastIndexOf(QLatin1Char(','));
        if (comma <= 0)
            return SimReply::dealerRefuse(kBadPhotos);
        const QString name = entry.left(comma);
        const QString md5 = entry.mid(comma + 1).toUpper();
        const auto bytes = m_store.photo(name);
        if (!bytes || QString::fromLatin1(SimCodec::md5Upper(*bytes)) != md5)
            return SimReply::dealerRefuse(kBadPhotos);
        // When the same known name appears twice, the second copy would repeat the first's UppId.
        // The check against the photos built so far gives it a fresh UppId instead.
        const int known = indexOfPhoto(current, QStringLiteral("PictureName"), name);
        QJsonObject photo = known >= 0 ? current.at(known).toObject() : QJsonObject();
        if (known < 0 || indexOfPhoto(*photos, QStringLiteral("UppId"),
                                      photo.value(QStringLiteral("UppId")).toString()) >= 0) {
            photo = QJsonObject{{QStringLiteral("UppId"), book.newPhotoId()},
                                {QStringLiteral("PictureDesc"), QString()}};
        }
        photo.insert(QStringLiteral("PictureName"), name);
        photo.insert(QStringLiteral("PictureMd5"), md5);
        photos->append(photo);
    }
    return std::nullopt;
}

// Applies three parallel '|' lists matched by index: PictureOperateDec, PicturePosition (UppIds)
// and PictureInfoList (base64 JPEG). It starts from `current`, so photos that are not mentioned
// are kept. With no operations, the positions and images must also be empty, and the list stays
// unchanged.
std::optional<SimReply> SimPublishDesk::photosFromInline(const SimRequest &request, const QJsonArray &current,
                                                         QJsonArray *photos)
{
    *photos = current;
    const QString operations = SimDealerCheck::formText(request, QStringLiteral("PictureOperateDec"));
    const QString positions = SimDealerCheck::formText(request, QStringLiteral("PicturePosition"));
    const QString images = SimDealerCheck::formText(request, QStringLiteral("PictureInfoList"));
    if (operations.isEmpty()) {
        if (!positions.isEmpty() || !images.isEmpty())
            return SimReply::dealerRefuse(kBadPhotos);
        return std::nullopt;
    }
    const QStringList ops = operations.split(QLatin1Char('|'));
    const QStringList ids = positions.split(QLatin1Char('|'));
    const QStringList data = images.split(QLatin1Char('|'));
    // Splitting an empty string gives one empty entry. So ops "2" with empty positions and images
    // counts as one entry in each list and passes.
    if (ids.size() != ops.size() || data.size() != ops.size())
        return SimReply::dealerRefuse(kBadPhotos);

    // Check every entry before anything is stored.
    QList<QByteArray> decoded;
    // First pass: validates and decodes every entry before the second pass adds anything to the
    // store. Ops 0 and 2 carry no image and get an empty placeholder, which keeps the indices
    // aligned with `ops`.
    for (qsizetype i = 0; i < ops.size(); ++i) {
        const QString &op = ops.at(i);
        if (op == QLatin1String("2") || op == QLatin1String("0")) {
            decoded.append(QByteArray());
            continue;
        }
        if (op != QLatin1String("1") && op != QLatin1String("3"))
            return SimReply::dealerRefuse(kBadPhotos);
        // With AbortOnBase64DecodingErrors, any invalid base64 input yields no value instead of
        // partial bytes.
        const auto bytes =
            QByteArray::fromBase64Encoding(data.at(i).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes || !isJpeg(*bytes))
            return SimReply::dealerRefuse(kBadPhotos);
        decoded.append(*bytes);
    }

    SimListingBook book(m_store);
    // Second pass, in order. Op 2 removes the photo with that UppId if present, and 0 does
    // nothing. Op 1 adds a new photo. Op 3 replaces the image of the photo at that UppId, keeping
    // its other members, or adds a new photo when the id is empty or unknown. `at` is looked up
    // again on each step, so earlier removals are accounted for.
    for (qsizetype i = 0; i < ops.size(); ++i) {
        const QString &op = ops.at(i);
        const QString &id = ids.at(i);
        const int at = id.isEmpty() ? -1 : indexOfPhoto(*photos, QStringLiteral("UppId"), id);
        if (op == QLatin1String("2")) {
            if (at >= 0)
                photos->removeAt(at);
            continue;
        }
        if (op == QLatin1String("0"))
            continue;
        const SimPhoto stored = m_store.addPhoto(decoded.at(i));
        if (op == QLatin1String("3") && at >= 0) {
            QJsonObject photo = photos->at(at).toObject();
            photo.insert(QStringLiteral("PictureName"), stored.name);
            photo.insert(QStringLiteral("PictureMd5"), stored.md5);
            (*photos)[at] = photo;
        } else {
            photos->append(QJsonObject{{QStringLiteral("UppId"), book.newPhotoId()},
                                       {QStringLiteral("PictureName"), stored.name},
                                       {QStringLiteral("PictureMd5"), stored.md5},
                                       {QStringLiteral("PictureDesc"), QString()}});
        }
    }
    // The limit applies to the result after additions and removals. For example, a listing already
    // at the maximum can add a photo when the same request removes one.
    if (photos->size() > SimListingBook::kMaxPhotos)
        return SimReply::dealerRefuse(QStringLiteral("图片不能超过%1张").arg(SimListingBook::kMaxPhotos));
    return std::nullopt;
}

// The whole submission runs under the store mutex, so the checks and the write see the same store.
SimReply SimPublishDesk::run(const SimAccount &account, const SimRequest &request, Channel channel)
{
    std::lock_guard lock(m_store.mutex());
    auto field = [&](const QString &name) { return SimDealerCheck::formText(request, name); };

    if (auto refusal = SimDealerCheck::unknownParameters(request, formFields()))
        return *refusal;
    // DVAID and UserId must equal the account's values exactly. UserName is compared only when it
    // is non-empty.
    if (field(QStringLiteral("DVAID")) != account.dvaId)
        return SimReply::dealerRefuse(QStringLiteral("车商编号与登录账号不符"));
    if (field(QStringLiteral("UserId")) != account.userId)
        return SimReply::dealerRefuse(QStringLiteral("用户编号与登录账号不符"));
    const QString userName = field(QStringLiteral("UserName"));
    if (!userName.isEmpty() && userName != account.userName)
        return SimReply::dealerRefuse(QStringLiteral("用户名与登录账号不符"));

    SimReply refusal;
    // A missing OperationType, or one outside 1..5, fills `refusal` and yields nullopt.
    const auto operation = SimDealerCheck::integerParameter(
        QStringLiteral("OperationType"), field(QStringLiteral("OperationType")), 1, 5, &refusal);
    if (!operation)
        return refusal;

    SimListingBook book(m_store);
    const QString dadiIdText = field(QStringLiteral("DadiId"));
    // An empty DadiId or "0" means a new listing. Operations 2, 3 and 4 need an existing listing;
    // 1 and 5 may create one.
    const bool isNew = dadiIdText.isEmpty() || dadiIdText == QLatin1String("0");
    std::optional<QJsonObject> existing;
    if (!isNew) {
        existing = book.listing(account.dvaId, dadiIdText);
        if (!existing)
            return SimReply::dealerRefuse(QStringLiteral("车源不存在: %1").arg(dadiIdText));
        // A listing whose DadiStatus is 4 cannot be changed.
        if (existing->value(QStringLiteral("DadiStatus")).toInt() == 4)
            return SimReply::dealerRefuse(QStringLiteral("已售车辆不能修改"));
    } else if (*operation == 2 || *operation == 3 || *operation == 4) {
        return SimReply::dealerRefuse(QStringLiteral("缺少车源编号: DadiId"), SimReply::BadRequest);
    }

    if (auto fieldRefusal = checkFields(account, request, int(*operation)))
        return *fieldRefusal;

    // The state it gets, and the on-sale limit for a listing that goes on sale.
    const QJsonObject hooks = m_store.area(kHooks).toObject();
    // A pending hook overrides the state from stateFor, whatever the operation.
    int state = stateFor(int(*operation));
    QString note;
    if (hooks.contains(QStringLiteral("nextState"))) {
        state = hooks.value(QStringLiteral("nextState")).toInt();
        note = hooks.value(QStringLiteral("nextNote")).toString();
    }
    // The limit is checked only when the listing enters state 1 from another state. For example,
    // with a limit of 10 and 10 on sale, a new publish is refused, while re-publishing a listing
    // already on sale is not.
    const bool wasOnSale = existing && existing->value(QStringLiteral("DadiStatus")).toInt() == 1;
    if (state == 1 && !wasOnSale &&
        book.countOf(account.dvaId, 1) >= SimDealerLimits(m_store).onSaleLimit(account.dvaId)) {
        return SimReply::dealerRefuse(QStringLiteral("在售车源已达上限,请先下架或售出部分车辆"));
    }

    const QJsonArray currentPhotos =
        existing ? existing->value(QStringLiteral("Photos")).toArray() : QJsonArray();
    QJsonArray photos = currentPhotos;
    // Publish changes photos only when piclist is present at all (an empty one clears them).
    // Outbox always calls photosFromInline, which keeps the current list when no operations are
    // sent.
    if (channel == Channel::Publish) {
        if (request.hasForm(QStringLiteral("piclist"))) {
            if (auto photoRefusal = photosFromNames(field(QStringLiteral("piclist")), currentPhotos, &photos))
                return *photoRefusal;
        }
    } else if (auto photoRefusal = photosFromInline(request, currentPhotos, &photos)) {
        return *photoRefusal;
    }

    // Everything checked: store it.
    if (hooks.contains(QStringLiteral("nextState")))
        m_store.setArea(kHooks, QJsonObject());
    const QDateTime now = m_store.now();
    // A new listing id is taken only after all checks have passed.
    const QString dadiId = isNew ? book.newListingId() : dadiIdText;
    // A new listing starts from this skeleton. An existing one keeps all its members, and the
    // inserts below overwrite some of them.
    QJsonObject listing = existing.value_or(QJsonObject{
        {QStringLiteral("DadiID"), dadiId},
        {QStringLiteral("DVAID"), account.dvaId},
        {QStringLiteral("DadiNumber"), QStringLiteral("MV") + dadiId},
        {QStringLiteral("PageViewCount"), 0},
        {QStringLiteral("PublicTime"), QString()},
    });
    QJsonObject fields = listing.value(QStringLiteral("Fields")).toObject();
    // Fields sent in the form overwrite stored values, even with empty text. Fields not sent keep
    // their stored value, or become an empty string if they were never stored, so every text field
    // is present.
    for (const QString &name : SimListingBook::textFields()) {
        if (request.hasForm(name))
            fields.insert(name, field(name));
        else if (!fields.contains(name))
            fields.insert(name, QString());
    }
    // Reads CarId from the merged fields, so an update that omits CarId keeps the stored model.
    const QString carId = fields.value(QStringLiteral("CarId")).toString();
    const auto model =
        carId.isEmpty() || carId == QLatin1String("0") ? std::nullopt : m_store.modelById(carId);
    // With a model, the series, brand and title come from the model, and CarName is filled only if
    // it is blank. Without one, CarId becomes "0", both ids become "-1", and the title is the
    // trimmed CarName.
    if (model) {
        fields.insert(QStringLiteral("CarSerialId"),
                      QString::number(model->value(QStringLiteral("SerialID")).toInt()));
        fields.insert(QStringLiteral("MasterBrandId"),
                      QString::number(model->value(QStringLiteral("bs_Id")).toInt()));
        if (fields.value(QStringLiteral("CarName")).toString().isEmpty())
            fields.insert(QStringLiteral("CarName"), model->value(QStringLiteral("car_Name")).toString());
        fields.insert(QStringLiteral("CarTitle"), SimListingBook::titleOf(*model));
    } else {
        fields.insert(QStringLiteral("CarId"), QStringLiteral("0"));
        fields.insert(QStringLiteral("CarSerialId"), QStringLiteral("-1"));
        fields.insert(QStringLiteral("MasterBrandId"), QStringLiteral("-1"));
        fields.insert(QStringLiteral("CarTitle"),
                      fields.value(QStringLiteral("CarName")).toString().trimmed());
    }

    // BasicSet is rebuilt only when CarTypeConfig is sent. Character i becomes feature i's
    // CCStatus, features past the end get "0", and extra characters are ignored. For example,
    // "101" with four features gives 1,0,1,0. An empty config clears BasicSet.
    if (request.hasForm(QStringLiteral("CarTypeConfig"))) {
        const QString config = field(QStringLiteral("CarTypeConfig"));
        QJsonArray basicSet;
        if (!config.isEmpty()) {
            // Uses the CarId after normalisation, so a listing without a model asks for the
            // features of "0".
            const QJsonArray features =
                SimListingBook::modelFeatures(fields.value(QStringLiteral("CarId")).toString());
            for (qsizetype i = 0; i < features.size(); ++i) {
                QJsonObject item = features.at(i).toObject();
                item.insert(QStringLiteral("CCStatus"),
                            i < config.size() ? QString(config.at(i)) : QStringLiteral("0"));
                basicSet.append(item);
            }
        }
        listing.insert(QStringLiteral("BasicSet"), basicSet);
    } else if (!listing.contains(QStringLiteral("BasicSet"))) {
        listing.insert(QStringLiteral("BasicSet"), QJsonArray());
    }

    listing.insert(QStringLiteral("Fields"), fields);
    listing.insert(QStringLiteral("Photos"), photos);
    listing.insert(QStringLiteral("DadiStatus"), state);
    listing.insert(QStringLiteral("DadiMsg"), note);
    SimListingBook::touch(listing, now);
    // A listing saved in state 3 keeps its earlier PublicTime, which is empty for a new listing.
    // Any other state stamps the current time.
    if (state != 3)
        listing.insert(QStringLiteral("PublicTime"), SimDealerCheck::timeText(now));
    book.put(listing);

    // The reply's message depends only on whether the final state is 3.
    return SimReply::dealerOk(
        QJsonObject{{QStringLiteral("DadiStatus"), state}, {QStringLiteral("DadiID"), dadiId}},
        state == 3 ? QStringLiteral("保存成功") : QStringLiteral("发布成功"));
}

} // namespace sim
