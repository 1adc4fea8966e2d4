#pragma once
// Weak references for observer lists that must not keep their observers alive.
//
// `WeakBox<T>` holds one object weakly; two boxes are equal when both are empty, or both hold objects
// equal by T's own equality. `WeakReferenceSet<T>` keeps boxes; reading `objects()` returns the live
// objects only, writing replaces every box (dropping dead ones). Boxes of objects that went away stay
// in `storage()` until the next write. `ObjectIdentifierHashable` gives a reference type equality and
// hashing by identity. None of these locks: a variable changed from several threads needs its owner to
// serialise the changes.
//
//     VurizFoundation::WeakReferenceSet<Observer> observers;
//     observers.insert(observer);
//     for (auto& o : observers.objects()) o->notify();

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace VurizFoundation {

template <class T>
class WeakBox {
public:
    WeakBox() = default;
    explicit WeakBox(const std::shared_ptr<T>& value) : value_(value) {}

    // Returns the object while it exists, null otherwise.
    std::shared_ptr<T> value() const { return value_.lock(); }
    void setValue(const std::shared_ptr<T>& value) { value_ = value; }

    friend bool operator==(const WeakBox& a, const WeakBox& b) {
        const auto left = a.value();
        const auto right = b.value();
        if (!left || !right) return !left && !right;
        return *left == *right;
    }

    // Returns a hash of the optional object: absent, or the object's own hash.
    std::size_t hash() const {
        const auto object = value();
        return object ? std::hash<T>{}(*object) * 31 + 1 : 0;
    }

private:
    std::weak_ptr<T> value_;
};

template <class T>
class WeakReferenceSet {
public:
    // Returns the objects that still exist, once each, in the order they were stored.
    std::vector<std::shared_ptr<T>> objects() const {
        std::vector<std::shared_ptr<T>> live;
        for (const auto& box : storage_) {
            if (auto object = box.value(); object && !contains(live, object)) live.push_back(std::move(object));
        }
        return live;
    }
    // Replaces the storage with one box per object.
    void setObjects(const std::vector<std::shared_ptr<T>>& objects) {
        storage_.clear();
        for (const auto& object : objects) {
            if (object && !containsBox(object)) storage_.emplace_back(object);
        }
    }
    // Adds `object` (read, change, write back).
    void insert(const std::shared_ptr<T>& object) {
        auto current = objects();
        if (!contains(current, object)) current.push_back(object);
        setObjects(current);
    }
    // Removes `object` (read, change, write back).
    void remove(const std::shared_ptr<T>& object) {
        auto current = objects();
        std::erase(current, object);
        setObjects(current);
    }
    // Returns the boxes as stored, dead ones included.
    const std::vector<WeakBox<T>>& storage() const noexcept { return storage_; }

private:
    static bool contains(const std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& object) {
        for (const auto& item : list) {
            if (item == object) return true;
        }
        return false;
    }
    bool containsBox(const std::shared_ptr<T>& object) const {
        for (const auto& box : storage_) {
            if (box.value() == object) return true;
        }
        return false;
    }

    std::vector<WeakBox<T>> storage_;
};

// ObjectIdentifierHashable: derive from it to compare and hash by identity.
class ObjectIdentifierHashable {
public:
    friend bool operator==(const ObjectIdentifierHashable& a, const ObjectIdentifierHashable& b) { return &a == &b; }
    // Returns a hash of the object's identity.
    std::size_t identityHash() const noexcept { return std::hash<const void*>{}(this); }

protected:
    ObjectIdentifierHashable() = default;
    ~ObjectIdentifierHashable() = default;
};

}  // namespace VurizFoundation
