#pragma once

#include <QString>

// The outbox state of a stored listing, stored as the text of its code in submitType: "1" not
// submitted, "2" waiting, "3" being sent, "4" failed, "5" sent (accepted, its row not yet
// cleaned up). 0 or empty: a row of the dealer service, not of the outbox. Another number: an
// outbox row whose state this version does not know (Unknown: shown without controls, never
// written). The stored texts are read and written here only; code above the outbox table speaks
// OutboxState.
enum class OutboxState {
    Unknown = -1,
    Service = 0,
    NotSubmitted = 1,
    Waiting = 2,
    Sending = 3,
    Failed = 4,
    Sent = 5
};

namespace OutboxStates {
// The state a stored text stands for: Service for an empty text, "0" or a text that is no
// number; Unknown for a number that names no state.
OutboxState fromStored(const QString &submitType);
// The stored text of a state ("1".."5"); the empty text for Service (and Unknown).
QString stored(OutboxState state);
// Whether a stored may-have-been-sent mark says the last send may have reached the service ("1").
bool isHandedOver(const QString &mayHaveBeenSent);
// The stored may-have-been-sent mark ("1").
QString handedOverMark();
} // namespace OutboxStates
