#pragma once

// The usual record setter: stores the value and marks the field when the value changes. For use
// in record sources whose shared data is the member d.
#define QUARN_MARKING_SETTER(Class, setter, member, type, field)                                                       \
    void Class::setter(type value)                                                                                     \
    {                                                                                                                  \
        if (d.constData()->member == value)                                                                            \
            return;                                                                                                    \
        d->member = value;                                                                                             \
        markFieldSet(field);                                                                                           \
    }

// A setter that stores without marking (ids and values the server assigns).
#define QUARN_PLAIN_SETTER(Class, setter, member, type)                                                                \
    void Class::setter(type value)                                                                                     \
    {                                                                                                                  \
        if (!(d.constData()->member == value))                                                                         \
            d->member = value;                                                                                         \
    }
