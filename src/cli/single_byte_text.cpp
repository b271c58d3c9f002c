#include "cli/single_byte_text.h"

#include "platform/charset.h"

namespace cli {

QString charactersOutsideSingleByteSet(const QString& text)
{
    const QString composed = text.normalized(QString::NormalizationForm_C);
    QString outside;
    for (qsizetype i = 0; i < composed.size(); ++i) {
        qsizetype length = 1;
        if (composed.at(i).isHighSurrogate() && i + 1 < composed.size() &&
            composed.at(i + 1).isLowSurrogate())
            length = 2;
        const QString character = composed.mid(i, length);
        i += length - 1;
        if (platform::toAnsi(character) == "?" && character != QLatin1String("?") &&
            !outside.contains(character))
            outside += character;
    }
    return outside;
}

} // namespace cli
