// The visual format parser: turns "H:|-(16)-[title]-[icon(24)]-|" into constraints.
#include <cctype>
#include <cstdlib>
#include <optional>

#include "Foundation/FatalError.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIView.h"

namespace UIKit {

namespace {

// Gap used for a lone "-" between two views: "[a]-[b]" puts b 8 after a. A "-" beside a superview
// bar uses the 20 below instead, so "|-[a]" starts a 20 in from the edge.
constexpr double standardSiblingSpacing = 8;
constexpr double standardSuperviewSpacing = 20;

// One predicate: relation, a constant or another view, and a priority.
struct Predicate {
    NSLayoutRelation relation = NSLayoutRelation::equal;
    // A parsed predicate carries either a constant or a view and leaves the other unset. parseView
    // relies on this when it dereferences the constant of a predicate without a view.
    std::optional<double> constant;
    std::shared_ptr<UIView> view;
    UILayoutPriority priority = UILayoutPriority::required();
};

// A connection between two items: the standard spacing, none (adjacent), or predicates.
struct Connection {
    bool standard = false;
    std::vector<Predicate> predicates;  // empty and not standard: adjacent
};

// Reads the format once from left to right with a single cursor and makes constraints as it goes.
// A view's size constraints are therefore stored before the connection that leads to it:
// "[a]-[b(24)]" gives b's width of 24 first, then b's leading edge at a's trailing edge plus 8.
// One instance serves one format, since parse() gives its result away.
class Parser {
public:
    Parser(const std::string& format, const std::map<std::string, CoreGraphics::CGFloat>& metrics,
           const std::map<std::string, std::shared_ptr<UIView>>& views)
        : format_(format), metrics_(metrics), views_(views) {}

    std::vector<std::shared_ptr<NSLayoutConstraint>> parse() {
        // The axis prefix is optional; without one the format is read as horizontal.
        if (format_.compare(0, 2, "H:") == 0) {
            pos_ = 2;
        } else if (format_.compare(0, 2, "V:") == 0) {
            vertical_ = true;
            pos_ = 2;
        }
        // The last item read and the connection read after it wait here until the next item
        // arrives, because a constraint needs both ends.
        std::optional<Item> previous;
        std::optional<Connection> pending;
        bool sawView = false;
        while (pos_ < format_.size()) {
            const char c = format_[pos_];
            if (c == '|') {
                ++pos_;
                Item item = Item::superview();
                // A bar with nothing before it opens the format and makes no constraint yet. A bar
                // after another item closes it, and at least one view must have come between, so
                // "||" and "|-|" fail here. This also keeps connect() from ever getting two bars.
                if (previous) {
                    if (!sawView) fail("A superview bar must stand at an end of the format");
                    connect(*previous, item, pending.value_or(Connection{}));
                    pending.reset();
                    trailingBar_ = true;
                }
                previous = item;
            } else if (c == '[') {
                std::shared_ptr<UIView> view = parseView();
                Item item = Item::of(view);
                // With no connection pending, the default one means adjacent: "[a][b]" sets b's
                // leading edge equal to a's trailing edge.
                if (previous) connect(*previous, item, pending.value_or(Connection{}));
                pending.reset();
                previous = item;
                sawView = true;
            } else if (c == '-') {
                if (!previous) fail("A connection must follow a view or a superview bar");
                pending = parseConnection();
            } else {
                fail("Expected a view, a connection or a superview bar");
            }
            // Checked after each token, so that text behind a closing bar is reported at that
            // place and not read as a further view.
            if (trailingBar_ && pos_ < format_.size()) fail("Nothing may follow the closing superview bar");
        }
        // Catches a format such as "[a]-8-", whose connection is complete but leads nowhere.
        if (pending) fail("A connection must be followed by a view or a superview bar");
        if (!sawView) fail("The format names no view");
        return std::move(result_);
    }

private:
    // A view, or the superview bar (null view).
    struct Item {
        std::shared_ptr<UIView> view;
        static Item superview() { return {}; }
        static Item of(std::shared_ptr<UIView> v) { return {std::move(v)}; }
    };

    // Reports the reason, the format, and a caret on the line below it, padded to the cursor. The
    // caret marks how far reading got, so for an unknown name it stands just after that name.
    // Callers count on this not returning: they use iterators and pointers right after the check.
    [[noreturn]] void fail(const std::string& reason) const {
        Foundation::fatalError("Unable to parse constraint format: \n" + reason + " \n" + format_ + " \n" +
                               std::string(std::min(pos_, format_.size()), ' ') + "^");
    }

    bool peek(char c) const { return pos_ < format_.size() && format_[pos_] == c; }
    void expect(char c) {
        if (!peek(c)) fail(std::string("Expected '") + c + "'");
        ++pos_;
    }

    std::string parseName() {
        const std::size_t start = pos_;
        // The cast matters because passing a negative char to isalnum is undefined, and bytes
        // outside ASCII can be negative.
        while (pos_ < format_.size() &&
               (std::isalnum(static_cast<unsigned char>(format_[pos_])) || format_[pos_] == '_')) {
            ++pos_;
        }
        if (start == pos_) fail("Expected a name");
        return format_.substr(start, pos_ - start);
    }

    std::shared_ptr<UIView> viewNamed(const std::string& name) const {
        auto it = views_.find(name);
        // A key that maps to a null view fails just as a missing key does, so callers get a
        // non-null view.
        if (it == views_.end() || !it->second) fail(name + " is not a key in the views dictionary.");
        return it->second;
    }

    double parseNumberOrMetric() {
        if (pos_ < format_.size() &&
            (std::isdigit(static_cast<unsigned char>(format_[pos_])) || format_[pos_] == '-' || format_[pos_] == '.')) {
            const char* begin = format_.c_str() + pos_;
            char* end = nullptr;
            // strtod stops at the first character that cannot continue the number: in "8-[b]" it
            // reads 8 and leaves the closing dash for parseConnection. A lone "-" or "." consumes
            // nothing and fails below.
            const double value = std::strtod(begin, &end);
            if (end == begin) fail("Expected a number");
            pos_ += static_cast<std::size_t>(end - begin);
            return value;
        }
        const std::string name = parseName();
        auto it = metrics_.find(name);
        if (it == metrics_.end()) fail(name + " is not a key in the metrics dictionary.");
        return it->second;
    }

    // Reads an optional relation, then a value, then an optional "@priority". Without a relation
    // it means equality, and without a priority it is required: ">=50@700" gives at least 50 at
    // priority 700. `allowView` is true for sizes only, since a spacing cannot refer to a view.
    Predicate parsePredicate(bool allowView) {
        Predicate p;
        if (format_.compare(pos_, 2, "==") == 0) {
            pos_ += 2;
        } else if (format_.compare(pos_, 2, ">=") == 0) {
            p.relation = NSLayoutRelation::greaterThanOrEqual;
            pos_ += 2;
        } else if (format_.compare(pos_, 2, "<=") == 0) {
            p.relation = NSLayoutRelation::lessThanOrEqual;
            pos_ += 2;
        }
        // Numbers must be told apart before trying a name, because parseName also accepts digits
        // and would take "24" for a view's key.
        const bool startsNumber = pos_ < format_.size() && (std::isdigit(static_cast<unsigned char>(format_[pos_])) ||
                                                            format_[pos_] == '-' || format_[pos_] == '.');
        if (!startsNumber && allowView) {
            const std::size_t save = pos_;
            const std::string name = parseName();
            // A metric wins over a view of the same name. The cursor then goes back so that
            // parseNumberOrMetric can read the name again as a metric.
            if (!metrics_.contains(name)) {
                p.view = viewNamed(name);
            } else {
                pos_ = save;
            }
        }
        if (!p.view) p.constant = parseNumberOrMetric();
        if (peek('@')) {
            ++pos_;
            const double priority = parseNumberOrMetric();
            // Written as a negated range test so that NaN, which makes both comparisons false, is
            // refused too.
            if (!(priority > 0 && priority <= 1000)) fail("A priority must be a number from 1 to 1000");
            p.priority = UILayoutPriority(static_cast<float>(priority));
        }
        return p;
    }

    // Parentheses allow several predicates separated by commas, each with a relation and priority.
    // The bare form takes one value only, so ">=8" has to be written "(>=8)".
    std::vector<Predicate> parsePredicateList(bool allowView) {
        std::vector<Predicate> list;
        if (peek('(')) {
            ++pos_;
            list.push_back(parsePredicate(allowView));
            while (peek(',')) {
                ++pos_;
                list.push_back(parsePredicate(allowView));
            }
            expect(')');
        } else {
            // A bare number or metric: "-8-", "-gap-".
            Predicate p;
            p.constant = parseNumberOrMetric();
            list.push_back(p);
        }
        return list;
    }

    std::shared_ptr<UIView> parseView() {
        expect('[');
        std::shared_ptr<UIView> view = viewNamed(parseName());
        if (peek('(')) {
            for (const Predicate& p : parsePredicateList(true)) {
                const NSLayoutAttribute size = vertical_ ? NSLayoutAttribute::height : NSLayoutAttribute::width;
                // A view predicate ties the same dimension of both views, so "[a(b)]" makes a as
                // wide as b. A constant has no second item, and its multiplier of 0 leaves just
                // the number.
                auto c = p.view ? NSLayoutConstraint::make(view, size, p.relation, p.view, size, 1, 0)
                                : NSLayoutConstraint::make(view, size, p.relation, NSLayoutItem(),
                                                           NSLayoutAttribute::notAnAttribute, 0, *p.constant);
                c->setPriority(p.priority);
                result_.push_back(c);
            }
        }
        expect(']');
        return view;
    }

    Connection parseConnection() {
        expect('-');
        Connection connection;
        // A dash directly before an item is the whole connection. The bracket or bar stays unread
        // for parse(). Any other text must be a spacing closed by a second dash.
        if (peek('[') || peek('|')) {
            connection.standard = true;
            return connection;
        }
        connection.predicates = parsePredicateList(false);
        expect('-');
        return connection;
    }

    // Makes one constraint for each predicate, so "[a]-(>=8,<=20)-[b]" gives two: b's leading edge
    // is at least 8 and at most 20 past a's trailing edge.
    void connect(const Item& a, const Item& b, const Connection& connection) {
        const bool toSuperview = !a.view || !b.view;
        std::vector<Predicate> predicates = connection.predicates;
        // An empty list still has to yield one equality, at the standard spacing or at 0 for
        // adjacent items.
        if (predicates.empty()) {
            Predicate p;
            p.constant = connection.standard ? (toSuperview ? standardSuperviewSpacing : standardSiblingSpacing) : 0;
            predicates.push_back(p);
        }
        const NSLayoutAttribute leadingEdge = vertical_ ? NSLayoutAttribute::top : NSLayoutAttribute::leading;
        const NSLayoutAttribute trailingEdge = vertical_ ? NSLayoutAttribute::bottom : NSLayoutAttribute::trailing;
        for (const Predicate& p : predicates) {
            const double spacing = p.constant.value_or(0);
            std::shared_ptr<NSLayoutConstraint> c;
            if (!a.view) {
                // |-spacing-[b]: b's leading edge is the superview's plus the spacing.
                c = NSLayoutConstraint::make(b.view, leadingEdge, p.relation, requireSuperview(b.view), leadingEdge, 1,
                                             spacing);
            } else if (!b.view) {
                // [a]-spacing-|: the superview's trailing edge is a's plus the spacing.
                c = NSLayoutConstraint::make(requireSuperview(a.view), trailingEdge, p.relation, a.view, trailingEdge,
                                             1, spacing);
            } else {
                // The later item comes first in all three cases, so the relation applies to the
                // gap itself: ">=" means a gap of at least the spacing. Swapping the items would
                // reverse its sense.
                c = NSLayoutConstraint::make(b.view, leadingEdge, p.relation, a.view, trailingEdge, 1, spacing);
            }
            c->setPriority(p.priority);
            result_.push_back(c);
        }
    }

    // A bar stands for the superview of the view next to it, so that view must already be in a
    // hierarchy when the format is parsed.
    std::shared_ptr<UIView> requireSuperview(const std::shared_ptr<UIView>& view) {
        auto superview = view->superview();
        if (!superview) fail("Unable to interpret '|' character, because the related view doesn't have a superview");
        return superview;
    }

    // These refer to the caller's arguments, which must outlive the parser.
    const std::string& format_;
    const std::map<std::string, CoreGraphics::CGFloat>& metrics_;
    const std::map<std::string, std::shared_ptr<UIView>>& views_;
    // Stays at or below the format's length, which the compare() calls need: a start past the end
    // would throw.
    std::size_t pos_ = 0;
    bool vertical_ = false;
    bool trailingBar_ = false;
    std::vector<std::shared_ptr<NSLayoutConstraint>> result_;
};

}  // namespace

std::vector<std::shared_ptr<NSLayoutConstraint>> NSLayoutConstraint::constraintsWithVisualFormat(
    const std::string& format, const std::map<std::string, CGFloat>& metrics,
    const std::map<std::string, std::shared_ptr<UIView>>& views) {
    // The temporary parser lives until the end of this expression, so its references to the
    // arguments hold throughout.
    return Parser(format, metrics, views).parse();
}

}  // namespace UIKit
