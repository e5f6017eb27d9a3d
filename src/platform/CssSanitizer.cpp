#include "platform/CssSanitizer.h"

// Placeholder until the reader lands: keeps nothing, so that nothing unjudged passes.
namespace CssSanitizer {

QString Declarations(const QString& css, const UrlPolicy&, int* dropped)
{
    if (dropped && !css.trimmed().isEmpty())
        ++*dropped;
    return {};
}

QString StyleSheet(const QString& css, const UrlPolicy&, int* dropped)
{
    if (dropped && !css.trimmed().isEmpty())
        ++*dropped;
    return {};
}

}  // namespace CssSanitizer
