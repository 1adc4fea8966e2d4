// Batched list updates and list-cell shapes the kit declares for the host application: a batch of
// rows to insert, delete or reload, interfaces of objects that apply such batches, cells configured
// from a model, and sections grouped from items. None has behaviour of its own.
//   VurizUI::IndexPathUpdateAction batch{{UIKit::IndexPath::forItem(0, 1)}, VurizUI::IndexPathUpdateType::insert};
#pragma once

#include <vector>

#include "UIKit/IndexPath.h"

namespace VurizUI {

// `delete_` is the deletion batch (the trailing underscore keeps it off the keyword).
enum class IndexPathUpdateType { insert, delete_, update };

// One batch of rows to insert, delete or reload.
struct IndexPathUpdateAction {
    std::vector<UIKit::IndexPath> indexPaths;
    IndexPathUpdateType type = IndexPathUpdateType::update;
    friend bool operator==(const IndexPathUpdateAction&, const IndexPathUpdateAction&) = default;
};

// A list that applies batches of updates, with or without animation, and reloads.
class IndexPathUpdateProtocol {
public:
    virtual ~IndexPathUpdateProtocol() = default;
    virtual void performUpdates(const std::vector<IndexPathUpdateAction>& actions, bool animated) = 0;
    virtual void insertItems(const std::vector<UIKit::IndexPath>& indexPaths) = 0;
    virtual void deleteItems(const std::vector<UIKit::IndexPath>& indexPaths) = 0;
    virtual void reloadItems(const std::vector<UIKit::IndexPath>& indexPaths) = 0;
    virtual void reloadAll() = 0;
};

// A list that applies batches of updates and reloads.
class IndexPathUpdateProtocolSimple {
public:
    virtual ~IndexPathUpdateProtocolSimple() = default;
    virtual void performUpdates(const std::vector<IndexPathUpdateAction>& actions) = 0;
    virtual void reloadItems(const std::vector<UIKit::IndexPath>& indexPaths) = 0;
    virtual void reloadAll() = 0;
};

// A collection cell shown from a model.
template <class Model>
class CellModelConfigurable {
public:
    virtual ~CellModelConfigurable() = default;
    virtual const Model* model() const = 0;
    virtual void configure(const Model& model) = 0;
};

// Items grouped into sections: how many sections there are, and the items of one.
template <class Item>
class CollectionSectionGrouping {
public:
    virtual ~CollectionSectionGrouping() = default;
    virtual int numberOfSections() const = 0;
    virtual std::vector<Item> items(int section) const = 0;
};

}  // namespace VurizUI
