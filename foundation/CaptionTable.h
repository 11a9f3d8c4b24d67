#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>

// A fixed list of UTF-8 captions indexed by a stored code from First on.
// A code outside the table reads as the empty text.
template <int First, std::size_t N>
struct CaptionTable
{
    const char *texts[N];

    static constexpr int first() { return First; }
    static constexpr int last() { return First + int(N) - 1; }
    static constexpr int size() { return int(N); }

    // Every entry given; an entry meant to be empty is "" rather than left out.
    constexpr bool isComplete() const
    {
        for (const char *text : texts)
            if (!text)
                return false;
        return true;
    }

    QString operator[](int code) const
    {
        return code < First || code > last() ? QString() : QString::fromUtf8(texts[code - First]);
    }

    QStringList toList() const
    {
        QStringList list;
        for (const char *text : texts)
            list.append(QString::fromUtf8(text));
        return list;
    }
};
