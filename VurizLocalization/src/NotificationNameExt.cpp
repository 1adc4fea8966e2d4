/*
 * Supplies the names of two notifications; each name is built once, at its first use, and callers
 * share a reference to that object.
 */
#include "VurizLocalization/NotificationNameExt.h"

namespace VurizLocalization::NotificationNameExt {

const Foundation::Notification::Name& applicationLanguageDidChange() {
    static const Foundation::Notification::Name name("applicationLanguageDidChange");
    return name;
}

const Foundation::Notification::Name& languagePairDidChange() {
    static const Foundation::Notification::Name name("languagePairDidChange");
    return name;
}

}  // namespace VurizLocalization::NotificationNameExt
