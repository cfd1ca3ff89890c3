/*
 * Fixed string keys, one per guarded operation, looked up in the stored Resource dictionary. They
 * are compared only as whole strings and are declared inline, so each name is a single object in
 * every file that includes it.
 */
#pragma once

#include <QString>

// The rights the screens ask for before a guarded operation (the keys of the stored `Resource`
// dictionary), by what each guards.
namespace ResourceId {
// A value must match the dictionary's key exactly; changing one changes the right for every screen
// that asks by this name.
inline const QString PublishNewListing = QStringLiteral("e450209e-63d5-421b-a73f-a884c7804778");
inline const QString ManageContacts = QStringLiteral("ddf04848-6a11-48cb-95f2-db5555f6c3ca");
inline const QString ViewCompanyInfo = QStringLiteral("e9cc22a8-d690-4645-9818-a08b45b3f9bc");
inline const QString SetVendorCertification = QStringLiteral("ccf1b042-2bff-443a-bd57-9447ad56f9f2");
inline const QString ChooseDealerServices = QStringLiteral("dd66d4be-7351-4af5-a40e-93434eb83f57");
// The on-sale, off-shelf, draft, problem and pending actions each have their own distinct key, so
// holding one of these keys grants nothing for the same action in another state.
inline const QString EditOnSale = QStringLiteral("6533e1b5-5632-4233-9964-d0349bf16ccc");
inline const QString SellOnSale = QStringLiteral("2011419a-c6c9-4846-a002-6a3e2af47dfd");
inline const QString RefreshListing = QStringLiteral("7620330b-5d67-4c7b-9e8b-781c52624f76");
inline const QString EditOffShelf = QStringLiteral("44b81eb5-c36a-4848-aed3-addea4ca1d99");
inline const QString SellOffShelf = QStringLiteral("678d49d8-2681-4eb5-b098-37b72d4babdc");
inline const QString RelistOffShelf = QStringLiteral("8fa2d50b-644a-427f-8043-c43e60115e3e");
inline const QString DeleteOffShelf = QStringLiteral("f91e98da-b971-4ddf-b274-7be3581de740");
inline const QString DeleteOnSale = QStringLiteral("1473cefa-afc6-446c-8c0f-247317db9b1b");
inline const QString EditDraft = QStringLiteral("c05daeca-b351-4ed9-9c82-9e70a2adcbf0");
inline const QString DeleteDraft = QStringLiteral("d6f2855f-01e3-42e5-be3c-3c5ee826eb4e");
inline const QString EditProblem = QStringLiteral("0a3bdce8-8f53-42f8-9181-65c9017a6c83");
inline const QString DeleteProblem = QStringLiteral("6400ed08-ecd4-4ac7-b920-d93d046026ed");
inline const QString EditPending = QStringLiteral("4f5a55aa-37d6-4ae2-b110-e481e5fd2067");
inline const QString DeletePending = QStringLiteral("1f17de6f-585e-4a8d-968b-50a3ad4b0d09");
} // namespace ResourceId
