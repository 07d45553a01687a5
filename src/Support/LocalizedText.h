#pragma once

#include <QString>
#include <QStringList>

namespace kuvo {

// A user-visible text in its catalogue-key form: the English template, in which a literal "%" is "%%"
// and each inserted value is "%@", and the inserted values in order.
struct LocalizedText {
    QString templ;
    QStringList arguments;

    // A plain text without inserted values: every "%" is doubled.
    static LocalizedText literal(const QString& text);
    // A template already in key form, with its values.
    static LocalizedText withTemplate(QString keyForm, QStringList arguments = {});

    // Fills "%@" in order and "%N$@" by position; "%%" gives "%"; anything else stays as written.
    // Returns `text` itself when it holds no "%". Arguments are never scanned for placeholders.
    static QString format(const QString& text, const QStringList& arguments);
};

} // namespace kuvo
