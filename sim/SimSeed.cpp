/*
 * Builds the fixed data the simulated service starts from: permission flags keyed by resource id,
 * two demo accounts, a province and city list, an advertisement, version info and the car
 * catalogue. The catalogue joins a hand-written brand list with generated brands into nested seed
 * structs that hold raw text pointers. It then walks brand, maker group, series and trim to assign
 * numeric ids and fill four JSON lookups. Ids come from list positions, so reordering a seed list
 * renumbers whatever depends on it, including the city ids the accounts quote. Several URLs keep a
 * {base} placeholder in their text.
 */
#include "SimSeed.h"

#include <QStringList>

#include <algorithm>

namespace sim {

namespace {

// Maps every id from resourceIds() to 1, or to 0 when it appears in refused. Names in refused that
// are not resource ids are ignored, and an empty list grants everything.
QJsonObject resourceFlags(const QStringList &refused)
{
    QJsonObject flags;
    for (const QString &id : SimSeed::resourceIds())
        flags.insert(id, refused.contains(id) ? 0 : 1);
    return flags;
}

// The seed structs hold const char pointers, not copies. Each pointer must stay valid until
// catalogue() has turned it into a QString, which holds for literals and for text kept in
// generatedBrandSeeds()'s storage.
struct SeriesSeed
{
    const char *name;
    QList<const char *> trims;
};

struct MakerSeed
{
    const char *maker;
    QList<SeriesSeed> series;
};

// id feeds the series and model ids (series = id * 100 + n), so it must be unique across both
// brand lists. letter is the group the brand is listed under.
struct BrandSeed
{
    int id;
    const char *name;
    const char *letter;
    QList<MakerSeed> makers;
};

// Hand-written brands with their own trims. List order, not id, decides the order inside a letter
// group: id 9 sits before 7 and 8, and the letter groups themselves are sorted later.
QList<BrandSeed> brandSeeds()
{
    return {
        {1,
         "奥迪",
         "A",
         {{"一汽-大众奥迪",
           {{"奥迪A4L", {"2.0TFSI 标准型", "2.0TFSI 豪华型"}},
            {"奥迪A6L", {"30FSI 舒适型", "35FSI 豪华型"}},
            {"奥迪Q5", {"2.0TFSI 进取型", "2.0TFSI 技术型"}}}}}},
        {2,
         "宝马",
         "B",
         {{"华晨宝马",
           {{"宝马3系", {"320Li 时尚型", "328Li 豪华设计套装"}},
            {"宝马5系", {"520Li 典雅型", "525Li 豪华型"}}}},
          {"进口宝马", {{"宝马X5", {"xDrive35i 领先型", "xDrive35i 豪华型"}}}}}},
        {3,
         "奔驰",
         "B",
         {{"北京奔驰",
           {{"奔驰C级", {"C180 经典型", "C260 时尚型"}}, {"奔驰E级", {"E260L 豪华型", "E300L 时尚型"}}}},
          {"进口奔驰", {{"奔驰GLK级", {"GLK300 4MATIC 动感型", "GLK300 4MATIC 豪华型"}}}}}},
        {4,
         "本田",
         "B",
         {{"广汽本田",
           {{"雅阁", {"2.0L 舒适版", "2.4L 豪华版"}}, {"飞度", {"1.5L 手动舒适型", "1.5L 自动豪华型"}}}},
          {"东风本田",
           {{"思域", {"1.8L 手动经典型", "1.8L 自动舒适型"}},
            {"CR-V", {"2.0L 两驱经典版", "2.4L 四驱豪华版"}}}}}},
        {5,
         "比亚迪",
         "B",
         {{"比亚迪",
           {{"F3", {"1.5L 手动舒适型", "1.5L 手动豪华型"}},
            {"速锐", {"1.5L 手动舒适型", "1.5T 自动旗舰型"}},
            {"S6", {"2.0L 手动尊贵型", "2.4L 自动尊荣型"}}}}}},
        {6,
         "别克",
         "B",
         {{"上汽通用别克",
           {{"英朗", {"1.6L 手动进取版", "1.6L 自动舒适版"}},
            {"君威", {"2.0L 舒适版", "2.0T 豪华运动版"}},
            {"GL8", {"2.4L 经典版", "3.0L 豪华商务旗舰版"}}}}}},
        {9,
         "大众",
         "D",
         {{"一汽-大众",
           {{"速腾", {"1.6L 手动时尚型", "1.4TSI 自动豪华型"}},
            {"迈腾", {"1.8TSI 领先型", "2.0TSI 尊贵型"}},
            {"高尔夫", {"1.6L 手动时尚型", "1.4TSI 自动舒适型"}}}},
          {"上汽大众",
           {{"帕萨特", {"1.8TSI DSG 尊荣版", "2.0TSI DSG 至尊版"}},
            {"朗逸", {"1.6L 手动风尚版", "1.4TSI DSG 豪华版"}},
            {"途观", {"1.8TSI 手动两驱风尚版", "2.0TSI 自动四驱豪华版"}}}}}},
        {7,
         "丰田",
         "F",
         {{"一汽丰田",
           {{"卡罗拉", {"1.6L 手动GL", "1.8L 自动GL-i"}},
            {"皇冠", {"2.5L Royal 真皮版", "3.0L Royal Saloon"}}}},
          {"广汽丰田",
           {{"凯美瑞", {"2.0G 经典版", "2.5HQ 豪华版"}},
            {"汉兰达", {"2.7L 两驱5座紫金版", "3.5L 四驱7座至尊版"}}}}}},
        {8,
         "福特",
         "F",
         {{"长安福特",
           {{"福克斯", {"1.6L 手动舒适型", "1.8L 自动豪华型"}},
            {"蒙迪欧", {"2.0L GTDi200 时尚型", "2.0L GTDi240 旗舰型"}},
            {"翼虎", {"1.6L GTDi 两驱风尚型", "2.0L GTDi 四驱精英型"}}}}}},
        {10,
         "日产",
         "R",
         {{"东风日产",
           {{"轩逸", {"1.6XE 手动舒适版", "1.8XV 自动尊享版"}},
            {"天籁", {"2.0L XL 舒适版", "2.5L XL 领先版"}},
            {"奇骏", {"2.0L XE 舒适版", "2.5L XL 豪华版"}}}}}},
        {11,
         "现代",
         "X",
         {{"北京现代",
           {{"伊兰特", {"1.6L 手动舒适型", "1.6L 自动豪华型"}},
            {"索纳塔", {"2.0L 自动领先版", "2.4L 自动豪华版"}},
            {"ix35", {"2.0L 两驱自动精英版", "2.4L 四驱自动尊贵版"}}}}}},
        {12,
         "雪佛兰",
         "X",
         {{"上汽通用雪佛兰",
           {{"科鲁兹", {"1.6L SL 天地版", "1.8L SE 自动"}},
            {"迈锐宝", {"2.0L 自动经典版", "2.4L 自动豪华版"}},
            {"赛欧", {"1.4L 手动优逸版", "1.4L 自动幸福版"}}}}}},
    };
}

// The rest of the catalogue: brands a dealer meets less often, with generated series. A few
// large makers carry more than thirty series, so the lists scroll as they do on the service.
struct ExtraBrand
{
    int id;
    const char *name;
    const char *letter;
    // Number of generated series. Values above 12 split the brand into several maker groups in
    // generatedBrandSeeds().
    int seriesCount;
};

// Ids run from 101 to 265, clear of the hand-written 1 to 12. seriesCount stays at or below 36, so
// series ids built as id * 100 + n never reach the next brand's range.
QList<ExtraBrand> extraBrands()
{
    return {
        {101, "阿尔法·罗密欧", "A", 3}, {102, "阿斯顿·马丁", "A", 4},    {103, "安凯", "A", 2},
        {104, "爱驰", "A", 2},          {105, "宝骏", "B", 6},           {106, "北汽", "B", 8},
        {107, "奔腾", "B", 5},          {108, "宾利", "B", 3},           {109, "保时捷", "B", 6},
        {110, "标致", "B", 7},          {111, "宝沃", "B", 3},           {112, "北汽幻速", "B", 3},
        {113, "北汽绅宝", "B", 4},      {114, "比速", "B", 2},           {115, "巴博斯", "B", 2},
        {116, "长安", "C", 36},         {117, "长城", "C", 31},          {118, "长安欧尚", "C", 6},
        {119, "昌河", "C", 4},          {120, "成功", "C", 2},           {121, "长安凯程", "C", 3},
        {122, "东风", "D", 33},         {123, "东南", "D", 6},           {124, "道奇", "D", 3},
        {125, "大发", "D", 2},          {126, "东风风行", "D", 7},       {127, "东风风神", "D", 6},
        {128, "东风风光", "D", 5},      {129, "东风小康", "D", 4},       {130, "DS", "D", 4},
        {131, "法拉利", "F", 5},        {132, "菲亚特", "F", 4},         {133, "福田", "F", 8},
        {134, "福迪", "F", 2},          {135, "飞碟", "F", 2},           {136, "福汽启腾", "F", 2},
        {137, "广汽传祺", "G", 8},      {138, "观致", "G", 3},           {139, "GMC", "G", 2},
        {140, "光冈", "G", 2},          {141, "广汽吉奥", "G", 3},       {142, "国金", "G", 2},
        {143, "哈弗", "H", 9},          {144, "海马", "H", 6},           {145, "红旗", "H", 5},
        {146, "华泰", "H", 4},          {147, "汉腾", "H", 3},           {148, "黄海", "H", 3},
        {149, "华颂", "H", 2},          {150, "恒天", "H", 2},           {151, "海格", "H", 2},
        {152, "华晨中华", "H", 6},      {153, "悍马", "H", 2},           {154, "合众", "H", 2},
        {155, "吉利", "J", 34},         {156, "江淮", "J", 12},          {157, "捷豹", "J", 5},
        {158, "Jeep", "J", 6},          {159, "江铃", "J", 6},           {160, "金杯", "J", 5},
        {161, "九龙", "J", 2},          {162, "金龙", "J", 3},           {163, "几何", "J", 2},
        {164, "君马", "J", 3},          {165, "捷途", "J", 3},           {166, "金旅", "J", 2},
        {167, "凯迪拉克", "K", 8},      {168, "克莱斯勒", "K", 3},       {169, "开瑞", "K", 5},
        {170, "凯翼", "K", 3},          {171, "卡威", "K", 2},           {172, "科尼赛克", "K", 2},
        {173, "卡尔森", "K", 2},        {174, "凯马", "K", 2},           {175, "兰博基尼", "L", 3},
        {176, "劳斯莱斯", "L", 4},      {177, "雷克萨斯", "L", 9},       {178, "雷诺", "L", 4},
        {179, "林肯", "L", 5},          {180, "路虎", "L", 6},           {181, "铃木", "L", 7},
        {182, "陆风", "L", 4},          {183, "猎豹", "L", 4},           {184, "莲花", "L", 3},
        {185, "理念", "L", 2},          {186, "力帆", "L", 8},           {187, "领克", "L", 4},
        {188, "零跑", "L", 2},          {189, "雷丁", "L", 2},           {190, "马自达", "M", 9},
        {191, "玛莎拉蒂", "M", 4},      {192, "迈凯伦", "M", 3},         {193, "MINI", "M", 5},
        {194, "名爵", "M", 5},          {195, "迈巴赫", "M", 2},         {196, "纳智捷", "N", 4},
        {197, "哪吒", "N", 2},          {198, "讴歌", "O", 5},           {199, "欧宝", "O", 3},
        {200, "欧朗", "O", 2},          {201, "帕加尼", "P", 2},         {202, "奇瑞", "Q", 32},
        {203, "启辰", "Q", 6},          {204, "起亚", "Q", 11},          {205, "庆铃", "Q", 2},
        {206, "前途", "Q", 2},          {207, "荣威", "R", 8},           {208, "瑞麒", "R", 3},
        {209, "如虎", "R", 2},          {210, "三菱", "S", 7},           {211, "斯柯达", "S", 7},
        {212, "斯巴鲁", "S", 5},        {213, "双龙", "S", 4},           {214, "上汽大通", "S", 5},
        {215, "smart", "S", 2},         {216, "思铭", "S", 2},           {217, "双环", "S", 2},
        {218, "陕汽通家", "S", 2},      {219, "萨博", "S", 2},           {220, "世爵", "S", 2},
        {221, "特斯拉", "T", 3},        {222, "腾势", "T", 2},           {223, "天马", "T", 2},
        {224, "通田", "T", 2},          {225, "沃尔沃", "W", 8},         {226, "五菱", "W", 7},
        {227, "威麟", "W", 3},          {228, "五十铃", "W", 3},         {229, "威马", "W", 2},
        {230, "潍柴英致", "W", 3},      {231, "蔚来", "W", 3},           {232, "威兹曼", "W", 2},
        {233, "雪铁龙", "X", 9},        {234, "星途", "X", 3},           {235, "小鹏", "X", 2},
        {236, "西雅特", "X", 3},        {237, "新凯", "X", 2},           {238, "鑫源", "X", 2},
        {239, "一汽", "Y", 10},         {240, "英菲尼迪", "Y", 7},       {241, "野马", "Y", 3},
        {242, "依维柯", "Y", 3},        {243, "永源", "Y", 2},           {244, "云度", "Y", 2},
        {245, "驭胜", "Y", 2},          {246, "宇通", "Y", 2},           {247, "中华", "Z", 7},
        {248, "众泰", "Z", 9},          {249, "中兴", "Z", 4},           {250, "知豆", "Z", 2},
        {251, "之诺", "Z", 2},          {252, "中欧", "Z", 2},           {253, "安驰", "A", 2},
        {254, "北京", "B", 5},          {255, "长安跨越", "C", 3},       {256, "大乘", "D", 2},
        {257, "广汽埃安", "G", 3},      {258, "江铃集团新能源", "J", 2}, {259, "陆地方舟", "L", 2},
        {260, "SWM斯威", "S", 3},       {261, "天际", "T", 2},           {262, "威马汽车", "W", 2},
        {263, "星驰", "X", 2},          {264, "野马新能源", "Y", 2},     {265, "中顺", "Z", 2},
    };
}

// A generated series name: the brand and a short code (S3, X3, V3, ... S5, X5, ...).
QString seriesCode(int index)
{
    // Six letters per round, and the number starts at 3 and rises by 2 each round. Example: index
    // 13 gives 13 % 6 = 1, letter X, and 3 + 2 * (13 / 6) = 7, so "X7". Index 6 gives "S5".
    static const char *const kLetters[] = {"S", "X", "V", "E", "M", "C"};
    constexpr int kPerRound = int(sizeof(kLetters) / sizeof(kLetters[0]));
    return QString::fromLatin1(kLetters[index % kPerRound]) + QString::number(3 + 2 * (index / kPerRound));
}

// The returned seeds point into storage, so the caller must keep storage alive and must not remove
// entries from it while it reads them.
QList<BrandSeed> generatedBrandSeeds(QList<QByteArray> &storage)
{
    static const char *const kTrims[] = {"1.5L 手动舒适型", "1.5T 自动豪华型"};
    QList<BrandSeed> seeds;
    const QList<ExtraBrand> brands = extraBrands();
    // The seeds hold const char*: every generated text lives in storage (QByteArray data stays
    // where it is when the list grows).
    for (const ExtraBrand &brand : brands) {
        BrandSeed seed{brand.id, brand.name, brand.letter, {}};
        // brandName prefixes every maker and series name generated for this brand.
        const QString brandName = QString::fromUtf8(brand.name);
        // Up to twelve series per maker group: the largest makers show several groups.
        const QStringList makerSuffixes{QString(), QStringLiteral("新能源"), QStringLiteral("商用车")};
        // Series are cut into groups of twelve, each its own maker. 36 series give three full
        // groups, and 31 give 12, 12 and 7. Group 0 uses the bare brand name, groups 1 and 2 add
        // the two suffixes, and any later group would add its number.
        for (int first = 0, group = 0; first < brand.seriesCount; first += 12, ++group) {
            storage.append((brandName + makerSuffixes.value(group, QString::number(group))).toUtf8());
            MakerSeed maker{storage.last().constData(), {}};
            // i runs over the brand's whole range rather than restarting per group, so series
            // codes continue across groups: group 1 starts at index 12, code "S7".
            for (int i = first; i < qMin(brand.seriesCount, first + 12); ++i) {
                storage.append((brandName + seriesCode(i)).toUtf8());
                // Every generated series gets the same two trims, which catalogue() multiplies by
                // the two model years.
                maker.series.append(SeriesSeed{storage.last().constData(), {kTrims[0], kTrims[1]}});
            }
            seed.makers.append(maker);
        }
        seeds.append(seed);
    }
    return seeds;
}

} // namespace

// Nineteen ids in a fixed order. resourceFlags() builds one flag per id, so an id added here is
// granted to every account that does not list it as refused.
QStringList SimSeed::resourceIds()
{
    return {
        QStringLiteral("e450209e-63d5-421b-a73f-a884c7804778"), // publish a new listing
        QStringLiteral("ddf04848-6a11-48cb-95f2-db5555f6c3ca"), // manage contacts
        QStringLiteral("e9cc22a8-d690-4645-9818-a08b45b3f9bc"), // company information
        QStringLiteral("ccf1b042-2bff-443a-bd57-9447ad56f9f2"), // vendor certification flag
        QStringLiteral("dd66d4be-7351-4af5-a40e-93434eb83f57"), // dealer services of a listing
        QStringLiteral("6533e1b5-5632-4233-9964-d0349bf16ccc"), // edit an on-sale listing
        QStringLiteral("2011419a-c6c9-4846-a002-6a3e2af47dfd"), // sell an on-sale listing
        QStringLiteral("7620330b-5d67-4c7b-9e8b-781c52624f76"), // refresh a listing
        QStringLiteral("44b81eb5-c36a-4848-aed3-addea4ca1d99"), // edit an off-shelf listing
        QStringLiteral("678d49d8-2681-4eb5-b098-37b72d4babdc"), // sell an off-shelf listing
        QStringLiteral("8fa2d50b-644a-427f-8043-c43e60115e3e"), // relist an off-shelf listing
        QStringLiteral("f91e98da-b971-4ddf-b274-7be3581de740"), // delete an off-shelf listing
        QStringLiteral("1473cefa-afc6-446c-8c0f-247317db9b1b"), // delete an on-sale listing
        QStringLiteral("c05daeca-b351-4ed9-9c82-9e70a2adcbf0"), // edit a draft
        QStringLiteral("d6f2855f-01e3-42e5-be3c-3c5ee826eb4e"), // delete a draft
        QStringLiteral("0a3bdce8-8f53-42f8-9181-65c9017a6c83"), // edit a problem listing
        QStringLiteral("6400ed08-ecd4-4ac7-b920-d93d046026ed"), // delete a problem listing
        QStringLiteral("4f5a55aa-37d6-4ae2-b110-e481e5fd2067"), // edit a listing pending review
        QStringLiteral("1f17de6f-585e-4a8d-968b-50a3ad4b0d09"), // delete a listing pending review
    };
}

// The two accounts share a password and differ in ids, profile and flags: demo gets every
// resource, while demo2 is refused ten. userId and dvaId are copied into the JSON objects, but
// StoreUrl spells the dvaId out separately, so both must change together.
QList<SimAccount> SimSeed::accounts()
{
    SimAccount demo;
    demo.userName = QStringLiteral("demo");
    demo.password = QStringLiteral("demo1234");
    demo.userId = QStringLiteral("30017");
    demo.dvaId = QStringLiteral("20481");
    demo.userContent = QJsonObject{
        {QStringLiteral("Email"), QStringLiteral("wanglei@hengxinda-auto.example")},
        {QStringLiteral("LastLoginDate"), QStringLiteral("2014-05-12 09:30")},
        {QStringLiteral("MobilePhone"), QStringLiteral("13801012345")},
        {QStringLiteral("UserAvatar"), QStringLiteral("{base}/images/avatar.bmp")},
        {QStringLiteral("UserId"), demo.userId},
        {QStringLiteral("UserName"), demo.userName},
    };
    // CityId and PvcId match the ids cities() derives from list position: Beijing is province 1,
    // city 101, and Shanghai is province 4, city 401.
    demo.accountContent = QJsonObject{
        {QStringLiteral("CityId"), QStringLiteral("101")},
        {QStringLiteral("CityName"), QStringLiteral("北京")},
        {QStringLiteral("CompanyAddress"),
         QStringLiteral("北京市朝阳区东四环中路78号旧机动车交易市场A区12号")},
        {QStringLiteral("CompanyFullName"), QStringLiteral("北京恒信达二手车经纪有限公司")},
        {QStringLiteral("DVAId"), demo.dvaId},
        {QStringLiteral("CompanyIntroduction"),
         QStringLiteral("恒信达二手车成立于2006年，专营准新车与高端进口车，所有车辆经过158项专业检测，提供一"
                        "年或两万公里质保。")},
        {QStringLiteral("CompanyShortName"), QStringLiteral("恒信达二手车")},
        {QStringLiteral("FaxNum"), QStringLiteral("010-85861234")},
        {QStringLiteral("MajorBrand"), QStringLiteral("大众 丰田 本田 奥迪")},
        {QStringLiteral("Phone"), QStringLiteral("010-85861235")},
        {QStringLiteral("PostalCode"), QStringLiteral("100022")},
        {QStringLiteral("PvcId"), QStringLiteral("1")},
        {QStringLiteral("PvcName"), QStringLiteral("北京")},
        {QStringLiteral("RecentValidateUB"), QStringLiteral("1280.00")},
        {QStringLiteral("UbBalance"), QStringLiteral("3560.50")},
        {QStringLiteral("MemberType"), QStringLiteral("金牌会员")},
        {QStringLiteral("StoreUrl"), QStringLiteral("{base}/shop/20481")},
    };
    // Each business line carries BStatus 1 or 0, and the array keeps the order written here.
    demo.business = QJsonArray{
        QJsonObject{{QStringLiteral("BName"), QStringLiteral("二手车频道")}, {QStringLiteral("BStatus"), 1}},
        QJsonObject{{QStringLiteral("BName"), QStringLiteral("置换服务")}, {QStringLiteral("BStatus"), 1}},
        QJsonObject{{QStringLiteral("BName"), QStringLiteral("延保服务")}, {QStringLiteral("BStatus"), 0}},
    };
    demo.resource = resourceFlags({});

    SimAccount demo2;
    demo2.userName = QStringLiteral("demo2");
    demo2.password = QStringLiteral("demo1234");
    demo2.userId = QStringLiteral("30042");
    demo2.dvaId = QStringLiteral("20517");
    demo2.userContent = QJsonObject{
        {QStringLiteral("Email"), QStringLiteral("zhaomin@ruifeng-auto.example")},
        {QStringLiteral("LastLoginDate"), QStringLiteral("2014-05-10 17:05")},
        {QStringLiteral("MobilePhone"), QStringLiteral("13917654321")},
        {QStringLiteral("UserAvatar"), QString()},
        {QStringLiteral("UserId"), demo2.userId},
        {QStringLiteral("UserName"), demo2.userName},
    };
    demo2.accountContent = QJsonObject{
        {QStringLiteral("CityId"), QStringLiteral("401")},
        {QStringLiteral("CityName"), QStringLiteral("上海")},
        {QStringLiteral("CompanyAddress"), QStringLiteral("上海市闵行区沪闵路6088号凯德龙之梦二手车市场3楼")},
        {QStringLiteral("CompanyFullName"), QStringLiteral("上海瑞丰汽车销售服务有限公司")},
        {QStringLiteral("DVAId"), demo2.dvaId},
        {QStringLiteral("CompanyIntroduction"),
         QStringLiteral("瑞丰汽车专注家用轿车与SUV，诚信经营，支持异地过户。")},
        {QStringLiteral("CompanyShortName"), QStringLiteral("瑞丰汽车")},
        {QStringLiteral("FaxNum"), QString()},
        {QStringLiteral("MajorBrand"), QStringLiteral("别克 雪佛兰 日产")},
        {QStringLiteral("Phone"), QStringLiteral("021-64561888")},
        {QStringLiteral("PostalCode"), QStringLiteral("201100")},
        {QStringLiteral("PvcId"), QStringLiteral("4")},
        {QStringLiteral("PvcName"), QStringLiteral("上海")},
        {QStringLiteral("RecentValidateUB"), QStringLiteral("0.00")},
        {QStringLiteral("UbBalance"), QStringLiteral("120.00")},
        {QStringLiteral("MemberType"), QStringLiteral("普通会员")},
        {QStringLiteral("StoreUrl"), QStringLiteral("{base}/shop/20517")},
    };
    demo2.business = QJsonArray{
        QJsonObject{{QStringLiteral("BName"), QStringLiteral("二手车频道")}, {QStringLiteral("BStatus"), 1}},
        QJsonObject{{QStringLiteral("BName"), QStringLiteral("置换服务")}, {QStringLiteral("BStatus"), 0}},
    };
    // demo2 may not manage contacts, see company information, certify, or touch off-shelf
    // and pending listings.
    demo2.resource = resourceFlags({
        QStringLiteral("ddf04848-6a11-48cb-95f2-db5555f6c3ca"),
        QStringLiteral("e9cc22a8-d690-4645-9818-a08b45b3f9bc"),
        QStringLiteral("ccf1b042-2bff-443a-bd57-9447ad56f9f2"),
        QStringLiteral("dd66d4be-7351-4af5-a40e-93434eb83f57"),
        QStringLiteral("44b81eb5-c36a-4848-aed3-addea4ca1d99"),
        QStringLiteral("678d49d8-2681-4eb5-b098-37b72d4babdc"),
        QStringLiteral("8fa2d50b-644a-427f-8043-c43e60115e3e"),
        QStringLiteral("f91e98da-b971-4ddf-b274-7be3581de740"),
        QStringLiteral("4f5a55aa-37d6-4ae2-b110-e481e5fd2067"),
        QStringLiteral("1f17de6f-585e-4a8d-968b-50a3ad4b0d09"),
    });

    return {demo, demo2};
}

// Province ids are 1-based positions in the list below, and a city id is position * 100 plus the
// city's 1-based index, so the second city of the third province gives 302. No province lists more
// than four cities, so ids never spill into the next hundred.
QJsonArray SimSeed::cities()
{
    const QList<QPair<const char *, QList<const char *>>> provinces = {
        {"北京", {"北京"}},
        {"天津", {"天津"}},
        {"河北", {"石家庄", "唐山", "保定", "廊坊"}},
        {"上海", {"上海"}},
        {"江苏", {"南京", "苏州", "无锡", "常州"}},
        {"浙江", {"杭州", "宁波", "温州", "嘉兴"}},
        {"广东", {"广州", "深圳", "东莞", "佛山"}},
        {"山东", {"济南", "青岛", "烟台"}},
        {"四川", {"成都", "绵阳"}},
        {"湖北", {"武汉", "宜昌", "襄阳"}},
        {"河南", {"郑州", "洛阳"}},
        {"辽宁", {"沈阳", "大连"}},
    };
    QJsonArray list;
    int position = 0;
    for (const auto &province : provinces) {
        ++position;
        QJsonArray citys;
        int n = 0;
        for (const char *city : province.second) {
            ++n;
            citys.append(QJsonObject{
                {QStringLiteral("city_Id"), QString::number(position * 100 + n)},
                {QStringLiteral("city_Name"), QString::fromUtf8(city)},
            });
        }
        list.append(QJsonObject{
            {QStringLiteral("pid"), QString::number(position)},
            {QStringLiteral("pname"), QString::fromUtf8(province.first)},
            {QStringLiteral("citys"), citys},
        });
    }
    return list;
}

QJsonObject SimSeed::advertisement(const QDateTime &now)
{
    // The window runs from a day before now to thirty days after, so the ad is current whenever it
    // is built. Times are formatted to the minute.
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm");
    return QJsonObject{
        {QStringLiteral("PicUrl"), QStringLiteral("{base}/pages/ad")},
        {QStringLiteral("adTitle"), QStringLiteral("五一车源推广季")},
        {QStringLiteral("img_iphone_1"), QStringLiteral("{base}/images/ad_320x480.bmp")},
        {QStringLiteral("img_iphone_2"), QStringLiteral("{base}/images/ad_320x568.bmp")},
        {QStringLiteral("startDate"), now.addDays(-1).toString(format)},
        {QStringLiteral("endDate"), now.addDays(30).toString(format)},
    };
}

// Static values. Description separates its lines with '|'.
QJsonObject SimSeed::versionInfo()
{
    return QJsonObject{
        {QStringLiteral("Url"), QStringLiteral("{base}/pages/update")},
        {QStringLiteral("Description"), QStringLiteral("1.发布车源更流畅|2.商机提醒更及时|3.修复已知问题")},
        {QStringLiteral("MinVer"), QStringLiteral("1.0")},
        {QStringLiteral("MaxVer"), QStringLiteral("1.3")},
    };
}

// Builds the four lookups in one pass. brandGroups lists letters in sorted order, each with its
// brands in seed order, hand-written before generated. seriesByBrand maps a brand id to its maker
// groups and their series. modelsBySeries maps a series id to its models, and modelIndex maps a
// model id to the model plus its series and brand.
SimSeed::Catalogue SimSeed::catalogue()
{
    Catalogue result;
    QList<QString> letters;
    QHash<QString, QJsonArray> brandsByLetter;
    const QList<int> years = {2013, 2014};

    // The long-standing brands first, then the rest; each letter group keeps that order, and the
    // groups stand in letter order as the service sends them.
    QList<QByteArray> storage;
    // storage must outlive seeds, whose generated names point into it. Both live until the
    // function returns.
    const QList<BrandSeed> seeds = brandSeeds() + generatedBrandSeeds(storage);
    for (const BrandSeed &brand : seeds) {
        const QString letter = QString::fromLatin1(brand.letter);
        // letters keeps each letter once, in first-seen order. The sort below fixes their final
        // order.
        if (!letters.contains(letter))
            letters.append(letter);
        const QString brandName = QString::fromUtf8(brand.name);
        brandsByLetter[letter].append(QJsonObject{
            {QStringLiteral("bs_Id"), brand.id},
            {QStringLiteral("bs_Name"), brandName},
        });

        QJsonArray groups;
        // seriesNumber runs across all makers of the brand, not per maker. Brand 9's first maker
        // has three series, so the second maker's first series is 9 * 100 + 4 = 904.
        int seriesNumber = 0;
        for (const MakerSeed &maker : brand.makers) {
            QJsonArray serials;
            for (const SeriesSeed &series : maker.series) {
                const int seriesId = brand.id * 100 + ++seriesNumber;
                const QString seriesName = QString::fromUtf8(series.name);
                serials.append(QJsonObject{
                    {QStringLiteral("SerialID"), seriesId},
                    {QStringLiteral("SerialName"), seriesName},
                });
                QJsonArray models;
                int modelNumber = 0;
                for (const int year : years) {
                    for (const char *trim : series.trims) {
                        // modelNumber runs over years, then trims. For series 101 the 2013 trims
                        // get 1011 and 1012, and the 2014 trims get 1013 and 1014. Four models per
                        // series keep the last digit below ten, so ids of neighbouring series
                        // never meet.
                        const int modelId = seriesId * 10 + ++modelNumber;
                        // Names read year then trim, e.g. trim T of 2014 becomes "2014款 T".
                        // car_YearType repeats the year as text.
                        const QString name = QStringLiteral("%1款 %2").arg(year).arg(QString::fromUtf8(trim));
                        const QJsonObject model{
                            {QStringLiteral("car_Id"), modelId},
                            {QStringLiteral("car_Name"), name},
                            {QStringLiteral("car_YearType"), QString::number(year)},
                        };
                        models.append(model);
                        // The index copy adds series and brand fields so a model id alone resolves
                        // its whole path.
                        QJsonObject indexed = model;
                        indexed.insert(QStringLiteral("SerialID"), seriesId);
                        indexed.insert(QStringLiteral("SerialName"), seriesName);
                        indexed.insert(QStringLiteral("bs_Id"), brand.id);
                        indexed.insert(QStringLiteral("bs_Name"), brandName);
                        // Keys are decimal strings of the ids. Brand, series and model ids are all
                        // distinct, so no insert overwrites another.
                        result.modelIndex.insert(QString::number(modelId), indexed);
                    }
                }
                result.modelsBySeries.insert(QString::number(seriesId), models);
            }
            groups.append(QJsonObject{
                {QStringLiteral("BrandName"), QString::fromUtf8(maker.maker)},
                {QStringLiteral("SerialDetail"), serials},
            });
        }
        result.seriesByBrand.insert(QString::number(brand.id), groups);
    }

    // Plain string order. Every letter is a single uppercase ASCII letter, so this is
    // alphabetical.
    std::sort(letters.begin(), letters.end());
    for (const QString &letter : letters) {
        // Each sorted letter has an entry in brandsByLetter, because it was added together with
        // its first brand.
        result.brandGroups.append(QJsonObject{
            {QStringLiteral("GroupName"), letter},
            {QStringLiteral("Value"), brandsByLetter.value(letter)},
        });
    }
    return result;
}

} // namespace sim
