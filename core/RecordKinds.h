#pragma once

#include "BaseBean.h"

// Extra field kinds for record field lists (see BaseBean.h).
//
// TextCustom: a text field whose reader the class writes itself (for example a count that reads
// "99+"); the macro then generates `NameStored()` for the stored text, and the usual writer.
#ifndef MORVALINE_KIND_TextCustom
#define MORVALINE_KIND_TextCustom FieldKind::Text
#define MORVALINE_ACCESSOR_TextCustom(Name, Setter) \
    QString Name##Stored() const \
    { \
        return textAt(Name##_slot()); \
    } \
    void Setter(const QString &v) \
    { \
        setTextAt(Name##_slot(), v); \
    }
#endif

// The integer value of a text as the service's clients read it: optional spaces, an optional
// sign and the leading decimal digits; 0 when there are none.
int recordIntValue(const QString &text);
int recordIntValue(const QVariant &value);
