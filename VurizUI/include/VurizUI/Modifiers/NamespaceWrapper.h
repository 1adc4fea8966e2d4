// NamespaceWrapper: hands a screen's matched-geometry namespace to the views below it through the
// environment (as an environment object). The namespace is fixed at construction.
//   view.environmentObject(std::make_shared<NamespaceWrapper>(DeclarativeUI::NamespaceID::make()))
#pragma once

#include "DeclarativeUI/MatchedGeometry.h"
#include "DeclarativeUI/State.h"

namespace VurizUI {

class NamespaceWrapper final : public DeclarativeUI::ObservableObject {
public:
    explicit NamespaceWrapper(DeclarativeUI::NamespaceID ns) : namespace_(ns) {}
    // Returns the namespace (a C++ keyword keeps it from being called `namespace`).
    DeclarativeUI::NamespaceID nameSpace() const { return namespace_; }

private:
    DeclarativeUI::NamespaceID namespace_;
};

}  // namespace VurizUI
