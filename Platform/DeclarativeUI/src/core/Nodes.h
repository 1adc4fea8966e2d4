// Built-in view nodes (private): modified views, wrappers, containers and the leaf base.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DeclarativeUI/Environment.h"
#include "DeclarativeUI/Layout.h"
#include "DeclarativeUI/Modifier.h"
#include "DeclarativeUI/TextMeasurer.h"
#include "DeclarativeUI/View.h"
#include "DeclarativeUI/Views.h"

namespace DeclarativeUI::detail {

// A view with one modifier applied.
class ModifiedNode final : public ViewNode {
public:
    ModifiedNode(View content, std::shared_ptr<const Modifier> modifier)
        : content(std::move(content)), modifier(std::move(modifier)) {}
    std::string_view typeName() const override { return "ModifiedContent"; }
    void evaluate(Evaluator& evaluator, const std::shared_ptr<const ViewNode>& self) const override;
    View content;
    std::shared_ptr<const Modifier> modifier;
};

// Passes its children through (Group, AnyView, EmptyView, conditional content, ForEach, the root).
class WrapperNode : public ViewNode {
public:
    WrapperNode(std::string_view name, std::vector<std::pair<std::string, View>> children)
        : name(name), children(std::move(children)) {}
    std::string_view typeName() const override { return name; }
    void evaluate(Evaluator& evaluator, const std::shared_ptr<const ViewNode>& self) const override;
    std::string_view name;
    // Whether containers lay out the children directly (false: the wrapper is one unit).
    bool transparent = true;
    // (identity segment, child)
    std::vector<std::pair<std::string, View>> children;
};

// Lays out its children with a Layout.
class ContainerNode : public ViewNode {
public:
    ContainerNode(std::shared_ptr<const Layout> layout, std::vector<View> children)
        : layout(std::move(layout)), children(std::move(children)) {}
    std::string_view typeName() const override { return layout->typeName(); }
    void evaluate(Evaluator& evaluator, const std::shared_ptr<const ViewNode>& self) const override;
    std::shared_ptr<const Layout> layout;
    std::vector<View> children;
};

// What a leaf sees while it is measured.
struct LeafContext {
    const EnvironmentValues& environment;
    const TextMeasurer& measurer;
    // The axis of the stack the leaf sits in, if any.
    std::optional<Axis> stackAxis;
};

class LeafNode : public ViewNode {
public:
    void evaluate(Evaluator& evaluator, const std::shared_ptr<const ViewNode>& self) const override;
    virtual CGSize sizeThatFits(const ProposedViewSize& proposal, const LeafContext& context) const = 0;
    // Returns the first and last baselines for a size, if the leaf has text.
    virtual std::optional<std::pair<CGFloat, CGFloat>> baselines(CGSize size, const LeafContext& context) const;
    // Returns the leaf's preferred spacing.
    virtual ViewSpacing spacing() const { return {}; }
    // Returns a hash of what the leaf's size depends on besides the proposal (a text's characters and
    // font, say), so that layouts keeping measurements notice a leaf whose content changed in place.
    virtual std::size_t contentFingerprint(const EnvironmentValues&) const { return 0; }
};

// A flexible space.
class SpacerNode final : public LeafNode {
public:
    explicit SpacerNode(std::optional<CGFloat> minLength) : minLength(minLength) {}
    std::string_view typeName() const override { return "Spacer"; }
    CGSize sizeThatFits(const ProposedViewSize& proposal, const LeafContext& context) const override;
    std::size_t contentFingerprint(const EnvironmentValues&) const override {
        return minLength ? std::hash<CGFloat>{}(*minLength) : 1;
    }
    std::optional<CGFloat> minLength;
};

// Builds its content from its geometry during layout.
class GeometryReaderNode final : public ViewNode {
public:
    explicit GeometryReaderNode(std::function<View(const GeometryProxy&)> content) : content(std::move(content)) {}
    std::string_view typeName() const override { return "GeometryReader"; }
    void evaluate(Evaluator& evaluator, const std::shared_ptr<const ViewNode>& self) const override;
    std::function<View(const GeometryProxy&)> content;
};

// Shows the first child that fits.
class ViewThatFitsNode final : public ViewNode {
public:
    ViewThatFitsNode(std::vector<View> children, FitAxes axes) : children(std::move(children)), axes(axes) {}
    std::string_view typeName() const override { return "ViewThatFits"; }
    void evaluate(Evaluator& evaluator, const std::shared_ptr<const ViewNode>& self) const override;
    std::vector<View> children;
    FitAxes axes;
};

}  // namespace DeclarativeUI::detail
