#include "portal/send_outcome.h"

namespace portal {

SendOutcome judgeSend(const QString& pageText, const QString& number, const QString& message)
{
    if (pageText.contains(QLatin1Char('+') + number, Qt::CaseSensitive))
        return SendOutcome::Ok;
    if (!number.isEmpty() && !message.isEmpty())
        return SendOutcome::Failed;
    return SendOutcome::None;
}

} // namespace portal
