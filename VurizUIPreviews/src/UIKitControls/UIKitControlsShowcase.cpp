/*
 * Builds five trees of UIKit views for the catalogue, each under a fresh root with frames set in
 * points, mostly stacked by a running offset. Labels get the drawing fonts' measurements before
 * their size is used. Rows and cells share one order of calls: fill in the content, give the cell
 * its frame and parent, configure it for its place in the section, and only then highlight or
 * select it. A root made of rows, cells or embedded pages is laid out before it is returned.
 */
#include "VurizUIPreviews/UIKitControls/UIKitControlsShowcase.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/UIKitTextSizing.h"
#include "DeclarativeUI/View.h"
#include "Foundation/Bundle.h"
#include "UIKit/UIFont.h"
#include "UIKit/UILabel.h"
#include "UIKit/UINib.h"
#include "UIKit/UIViewController.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/AssetCatalog.h"
#include "VurizUI/Debug/DebugLabel.h"
#include "VurizUI/ListCells/CardListCells.h"
#include "VurizUI/ListCells/ListCells.h"
#include "VurizUI/ResourceBundle.h"
#include "VurizUI/UIKitControls/InsetLabel.h"
#include "VurizUI/UIKitControls/ListItemCorners.h"
#include "VurizUI/UIKitControls/ListItemHighlighting.h"
#include "VurizUI/UIKitControls/LoginButton.h"
#include "VurizUI/UIKitControls/PlaceholderTextView.h"
#include "VurizUI/UIKitControls/ResponsiveButton.h"
#include "VurizUI/UIKitControls/SeparatorView.h"
#include "VurizUI/ViewControllers/ContentContainerView.h"

namespace VurizUI {

namespace {

using UIKit::CGRect;
using VurizDesignTokens::VurizColor;

// Measures with the fonts the pictures are drawn with, so titles fit where they are drawn, also when
// a showcase is drawn outside a catalogue picture's measuring scope (as its tests do).
const std::shared_ptr<const UIKit::UITextSizing>& controlsShowcaseSizing() {
    return DeclarativeUI::drawingTextSizing();
}

// The frame may be empty when constraints are to place the label. The font and colour are starting
// values that the caller can replace, as the container's page does with its white caption.
std::shared_ptr<UIKit::UILabel> controlsPreviewCaption(const std::string& text, CGRect frame) {
    auto label = std::make_shared<UIKit::UILabel>(frame);
    label->setTextSizing(controlsShowcaseSizing());
    label->setText(text);
    label->setFont(UIKit::UIFont::systemFont(13));
    label->setTextColor(VurizColor::light090A0BDarkFFFFFFAlt3().uiColor());
    return label;
}

// A card row as the kit's list cells are.
class ControlsPreviewRow : public UIKit::UIView, public SectionListItem, public HighlightableItemProtocol {
public:
    // Sets only the frame. The card stays empty and outside the tree until the title is set up.
    explicit ControlsPreviewRow(CGRect frame) : UIKit::UIView(frame) {}
    // Reads the row's bounds, so the row must have its final size first. Call it once for each
    // row: it adds a new caption each time and removes none.
    void setUp(const std::string& title) {
        // Uses bounds and not the frame, because the card lies in the row's own coordinates. With
        // the frame, a row at x 16 would have its card shifted by another 16.
        card_->setFrame(bounds());
        card_->setBackgroundColor(VurizColor::lightFFFFFFDark21252C().uiColor());
        addSubview(card_);
        // Leaves 16 points at each side: a row 288 wide gives a caption 256 wide.
        card_->addSubview(controlsPreviewCaption(title, CGRect(16, 0, bounds().size.width - 32, bounds().size.height)));
    }
    std::shared_ptr<UIKit::UIView> cardView() const override { return card_; }
    // Null until a layer is handed to the setter. The row just stores it, so whoever sets the
    // layer also has to apply it to the card.
    std::shared_ptr<UIKit::CAShapeLayer> cardViewRoundCornersShapeLayer() const override { return mask_; }
    void setCardViewRoundCornersShapeLayer(std::shared_ptr<UIKit::CAShapeLayer> layer) override {
        mask_ = std::move(layer);
    }
    // Also null at first. The setter keeps the view but does not add it to the tree or take the
    // previous one out.
    std::shared_ptr<UIKit::UIView> separatorView() const override { return separator_; }
    void setSeparatorView(std::shared_ptr<UIKit::UIView> view) override { separator_ = std::move(view); }
    // The card itself is highlighted, so the effect covers the same area as the rounded
    // background.
    std::shared_ptr<UIKit::UIView> highlightableView() const override { return card_; }

private:
    // Made together with the row, so the card is there even before the title is set up.
    std::shared_ptr<UIKit::UIView> card_ = std::make_shared<UIKit::UIView>();
    std::shared_ptr<UIKit::CAShapeLayer> mask_;
    std::shared_ptr<UIKit::UIView> separator_;
};

// Measures every label of `view`'s tree with the pictures' fonts.
void controlsShowcaseMeasureLabels(UIKit::UIView& view) {
    // The cast also matches classes derived from the label, and for any other view it gives null
    // and the view is skipped.
    if (auto* label = dynamic_cast<UIKit::UILabel*>(&view)) label->setTextSizing(controlsShowcaseSizing());
    // Goes on into the children of labels too, so a label nested at any depth is reached.
    for (const auto& child : view.subviews()) controlsShowcaseMeasureLabels(*child);
}

// The first view of the kit's nib `name`, as a `Cell`.
template <class Cell>
std::shared_ptr<Cell> controlsShowcaseCellFromNib(const char* name) {
    // Each call loads the nib from the kit's own bundle and makes new views, so cells of the same
    // kind share no state.
    auto views =
        UIKit::UINib::nibWithName(name, Foundation::Bundle::atPath(BundleExt::vurizUI().bundlePath()))->instantiate();
    // Gives null when the nib holds no views or when its first view is not a `Cell`.
    auto cell = views.empty() ? nullptr : std::dynamic_pointer_cast<Cell>(views.front());
    // The nib creates its labels itself, so walking the tree is the way to reach them. This is
    // done before the caller sets a model, so the text is measured with the right fonts from the
    // start.
    if (cell) controlsShowcaseMeasureLabels(*cell);
    return cell;
}

// A page a content container shows: a tinted view with its name in the middle.
class ControlsPreviewPage : public UIKit::UIViewController {
public:
    ControlsPreviewPage(std::string title, UIKit::UIColor tint) : title_(std::move(title)), tint_(std::move(tint)) {}

protected:
    std::shared_ptr<UIKit::UIView> loadView() override {
        // The view gets no frame here, as the container that embeds the page decides its size.
        auto view = std::make_shared<UIKit::UIView>();
        view->setBackgroundColor(tint_);
        auto caption = controlsPreviewCaption(title_, CGRect());
        caption->setTextAlignment(UIKit::NSTextAlignment::center);
        caption->setTextColor(UIKit::UIColor::white());
        // Without this the caption's empty frame would be turned into constraints of its own,
        // which would conflict with the centring below.
        caption->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The caption has to be in the view before the constraints are activated, since both ends
        // of a constraint need a common ancestor.
        view->addSubview(caption);
        // Only the centre is fixed; the width and height come from the label's own text size.
        UIKit::NSLayoutConstraint::activate({
            caption->centerXAnchor().constraint(view->centerXAnchor()),
            caption->centerYAnchor().constraint(view->centerYAnchor()),
        });
        return view;
    }

private:
    std::string title_;
    UIKit::UIColor tint_;
};

}  // namespace

std::shared_ptr<UIKit::UIView> UIKitControlsShowcase::buttons() {
    auto root = std::make_shared<UIKit::UIView>(CGRect(0, 0, 320, 290));
    const auto brand = VurizColor::light1C49FFDark5E7BFF().uiColor();
    // The number picks the state in the loop: 0 leaves the button as it is, 1 highlights it, 2
    // disables it.
    const std::vector<std::pair<std::string, int>> states{{"Resting", 0}, {"Pressed", 1}, {"Disabled", 2}};
    double y = 0;
    for (const auto& [title, state] : states) {
        auto button = ResponsiveButton::make(CGRect(0, y, 200, 44));
        button->titleLabel()->setTextSizing(controlsShowcaseSizing());
        button->setBackgroundColor(brand);
        button->setTitle(title, UIKit::UIControlState::normal());
        button->layer()->setCornerRadius(12);
        root->addSubview(button);
        // The pressed look is set directly, as no touch takes place in a still picture.
        if (state == 1) button->setHighlighted(true);
        if (state == 2) button->setEnabled(false);
        // A height of 44 and a gap of 10.
        y += 54;
    }
    // The offset is 162 after three buttons, so this one runs from 166 to 218. The separator then
    // lies at 238 and its caption at 246, within the root's height of 290.
    auto login = LoginButton::make(CGRect(0, y + 4, 300, 52));
    login->titleLabel()->setTextSizing(controlsShowcaseSizing());
    login->setBackgroundColor(VurizColor::lightFFFFFFDark21252C().uiColor());
    login->setImage(ImageResource::chatModeIcon().uiImage(), UIKit::UIControlState::normal());
    login->setTitle("Continue with email", UIKit::UIControlState::normal());
    login->setTitleColor(VurizColor::light090A0BDarkFFFFFFAlt3().uiColor(), UIKit::UIControlState::normal());
    root->addSubview(login);
    auto separator = SeparatorView::make();
    // The thickness comes from the class's constant, while the caption below states it as fixed
    // text that must be kept in step.
    separator->setFrame(CGRect(0, y + 76, 300, SeparatorView::height));
    separator->setBackgroundColor(ColorResource::customSeparator().uiColor());
    root->addSubview(separator);
    root->addSubview(controlsPreviewCaption("SeparatorView above (0.5 pt)", CGRect(0, y + 84, 300, 20)));
    return root;
}

std::shared_ptr<UIKit::UIView> UIKitControlsShowcase::listRows() {
    auto root = std::make_shared<UIKit::UIView>(CGRect(0, 0, 320, 262));
    root->setBackgroundColor(VurizColor::lightF4F6F9Dark090A0BAlt2().uiColor());
    const std::vector<std::string> titles{"Notifications (first row)", "Sound effects (highlighted)",
                                          "Language (last row)"};
    double y = 16;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        auto row = std::make_shared<ControlsPreviewRow>(CGRect(16, y, 288, 52));
        row->setUp(titles[i]);
        root->addSubview(row);
        // Takes the number of rows and this row's index, which tell it whether the row is first,
        // in the middle or last. The titles name those places, so reordering them means rewording
        // them.
        configureSectionListItem(*row, static_cast<int>(titles.size()), static_cast<int>(i));
        // The qualified name calls the protocol's own version directly, without virtual dispatch.
        if (i == 1) row->HighlightableItemProtocol::setHighlighted(true);
        // Equal to the row's height, so there is no gap and the three rows read as one card.
        y += 52;
    }
    // The offset is 172 here, so this row starts at 196 and ends at 248. The gap of 24 sets it
    // apart as a section of its own.
    auto single = std::make_shared<ControlsPreviewRow>(CGRect(16, y + 24, 288, 52));
    single->setUp("Sign out (the only row)");
    root->addSubview(single);
    // As index 0 of 1, the row is both the first and the last of its section.
    configureSectionListItem(*single, 1, 0);
    root->layoutIfNeeded();
    return root;
}

std::shared_ptr<UIKit::UIView> UIKitControlsShowcase::text() {
    auto root = std::make_shared<UIKit::UIView>(CGRect(0, 0, 320, 330));
    auto tag = std::make_shared<InsetLabel>();
    tag->setTextSizing(controlsShowcaseSizing());
    tag->setText("NEW");
    tag->setFont(UIKit::UIFont::systemFont(11, UIKit::UIFont::Weight::bold));
    tag->setTextColor(UIKit::UIColor::white());
    tag->setTextAlignment(UIKit::NSTextAlignment::center);
    tag->setBackgroundColor(VurizColor::light1C49FFDark5E7BFF().uiColor());
    tag->layer()->setCornerRadius(6);
    tag->setTextInsets({3, 8, 3, 8});
    // Comes after the text, font and insets, as the fitted size depends on all three.
    tag->sizeToFit();
    root->addSubview(tag);
    // Reads the tag's fitted frame, so it must follow the sizing. The caption starts 12 points
    // after the tag and takes its height, which keeps the two on one line.
    root->addSubview(controlsPreviewCaption("InsetLabel, insets 3 / 8",
                                            CGRect(tag->frame().maxX() + 12, 0, 200, tag->frame().size.height)));

    // Captures the root by reference, which is fine as the closure is used only inside this
    // function.
    const auto field = [&](CGRect frame, const std::string& text, bool centred) {
        auto view = PlaceholderTextView::make(frame);
        view->setTextSizing(controlsShowcaseSizing());
        // The placeholder is a label of its own, so the field's sizing has to be given to it
        // separately.
        view->placeholderLabel()->setTextSizing(controlsShowcaseSizing());
        view->setFont(UIKit::UIFont::systemFont(15));
        view->setTextColor(VurizColor::light090A0BDarkFFFFFFAlt3().uiColor());
        view->setBackgroundColor(VurizColor::lightFFFFFFDark21252C().uiColor());
        view->layer()->setCornerRadius(12);
        view->setTextContainerInset({12, 8, 12, 8});
        view->setPlaceholder("Tell us what you would like to practise");
        view->setText(text);
        view->setCenterTextVertically(centred);
        root->addSubview(view);
        // Lays out each field once its text and centring are set, so this root needs no pass at
        // the end.
        view->layoutIfNeeded();
    };
    // The fields are 12 points apart: 40 to 120, 132 to 212, and 224 to 320. Passing no text lets
    // the placeholder show, at the top in the first field and centred in the third.
    field(CGRect(0, 40, 320, 80), "", false);
    field(CGRect(0, 132, 320, 80), "Ordering food in a restaurant", false);
    field(CGRect(0, 224, 320, 96), "", true);
    return root;
}

std::shared_ptr<UIKit::UIView> UIKitControlsShowcase::listCells() {
    // Done before any cell is loaded by its nib's name. It runs again on every call of this
    // function, so registering the same nibs twice has to be harmless.
    registerListCellNibs();
    registerCardListCellNibs();
    constexpr double width = 320;
    // The height is not known yet; the root gets it at the end from the running offset.
    auto root = std::make_shared<UIKit::UIView>(CGRect(0, 0, width, 0));
    root->setBackgroundColor(VurizColor::lightF4F6F9Dark090A0BAlt2().uiColor());
    // A list's side margins, which the hosted rows take on.
    root->setLayoutMargins({0, 16, 0, 16});
    double y = 0;
    // Stacks the cells from top to bottom: the order of the calls is the order on screen. It
    // changes the offset by reference, so a cell added anywhere moves all later ones down.
    const auto place = [&](const std::shared_ptr<UIKit::UIView>& cell, double height) {
        cell->setFrame(CGRect(0, y, width, height));
        root->addSubview(cell);
        y += height;
    };
    const auto title = [&](const std::string& text) {
        auto cell = controlsShowcaseCellFromNib<ListSectionTitleCell>(ListSectionTitleCell::nibName);
        cell->setModel(ListSectionTitleCell::Model{text});
        place(cell, 36);
    };
    const auto spacer = [&](double height) { place(std::make_shared<EmptySpaceCell>(), height); };
    const auto icon = [](const ImageResource& image) { return std::optional<UIKit::UIImage>(image.uiImage()); };

    title("Settings");
    // The models vary the optional parts: the second row has no second text and the third has no
    // icon, so the cell's layout is seen with and without them.
    const std::vector<SettingsItemCell::Model> section{
        {icon(ImageResource::infoCircleIcon()), "Notifications", std::string("Reminders and streaks"), true},
        {icon(ImageResource::chatModeIcon()), "Sound effects", std::nullopt, false},
        {std::optional<UIKit::UIImage>(), "Language", std::string("English"), false},
    };
    for (std::size_t row = 0; row < section.size(); ++row) {
        auto cell = controlsShowcaseCellFromNib<SettingsItemCell>(SettingsItemCell::nibName);
        cell->setModel(section[row]);
        place(cell, 64);
        // The count comes from the list, so adding a model moves the last place to the new row by
        // itself. The states below are tied to fixed indexes and would stay where they are.
        configureSectionListItem(*cell, static_cast<int>(section.size()), static_cast<int>(row));
        // The second argument turns off animation, so the state is complete when the picture is
        // drawn.
        if (row == 1) cell->setHighlighted(true, false);
        if (row == 2) cell->setSelected(true, false);
    }
    spacer(16);
    auto single = controlsShowcaseCellFromNib<SettingsItemCell>(SettingsItemCell::nibName);
    // First emptied and then filled, to show that a cell recovers fully from having no model.
    single->setModel(std::nullopt);
    single->setModel(SettingsItemCell::Model(icon(ImageResource::searchIcon()), "Search every saved phrase and lesson",
                                             std::nullopt, true));
    place(single, 64);
    configureSectionListItem(*single, 1, 0);

    title("Separator rows");
    // Kept just as the nib defines it, for comparison with the recoloured one after it.
    place(controlsShowcaseCellFromNib<SeparatorCell>(SeparatorCell::nibName), 12);
    auto recoloured = controlsShowcaseCellFromNib<SeparatorCell>(SeparatorCell::nibName);
    recoloured->setColor(VurizColor::light1C49FFDark5E7BFF().uiColor());
    // The cell refers to its constraints weakly, so each must be locked to be used; the views in
    // the tree keep them alive.
    recoloured->leadingConstraint.lock()->setConstant(64);
    recoloured->trailingConstraint.lock()->setConstant(64);
    place(recoloured, 12);

    title("Hosted rows");
    // The count of 2 passed on below matches the two calls that follow. A third hosted row would
    // need it raised, or the second would still be treated as the last.
    const auto hosted = [&](const std::string& text, UIKit::UIColor background, bool highlighted, int row) {
        auto cell = std::make_shared<SUIHostingSectionListCell>(UIKit::UITableViewCellStyle::defaultStyle, "Hosted");
        // The unlimited frame makes the text's area fill the cell, so that the leading alignment
        // takes effect and the text is centred vertically.
        cell->configure(DeclarativeUI::View(DeclarativeUI::Text(text))
                            .padding(DeclarativeUI::EdgeSet::horizontal(), 16)
                            .frame(DeclarativeUI::FlexibleFrame{.maxWidth = DeclarativeUI::infinity,
                                                                .maxHeight = DeclarativeUI::infinity,
                                                                .alignment = DeclarativeUI::Alignment::leading()}),
                        std::move(background));
        place(cell, 52);
        configureSectionListItem(*cell, 2, row);
        if (highlighted) cell->setHighlighted(true, false);
    };
    hosted("Declarative row on its colour", VurizColor::lightFFFFFFDark21252C().uiColor(), false, 0);
    hosted("Declarative row, highlighted", VurizColor::lightFFFFFFDark21252C().uiColor(), true, 1);
    spacer(16);

    // The offset is now the sum of all heights placed: 36 for each of three titles, 64 for each of
    // four settings cells, two spacers of 16, two separators of 12 and two hosted rows of 52, 524
    // in all.
    root->setFrame(CGRect(0, 0, width, y));
    // Runs after the final frame is set, so the cells are laid out against the root's real size.
    root->layoutIfNeeded();
    return root;
}

std::shared_ptr<UIKit::UIView> UIKitControlsShowcase::debugViews() {
    auto root = std::make_shared<UIKit::UIView>(CGRect(0, 0, 320, 200));
    double x = 0;
    for (const std::string text : {"v2026.12.14 (4821)", "user 7c1f93a0", "staging"}) {
        auto label = DebugLabel::make();
        label->setTextSizing(controlsShowcaseSizing());
        label->setText(text);
        // Fitted first and moved after: the next line keeps the measured size and changes only the
        // position.
        label->sizeToFit();
        label->setFrame(CGRect(x, 0, label->frame().size.width, label->frame().size.height));
        root->addSubview(label);
        // The next label starts 8 points after this one's end, whatever the length of its text.
        x += label->frame().size.width + 8;
    }
    // Embedding needs a parent controller, so a plain one is made and its view laid over the whole
    // root.
    auto parent = std::make_shared<UIKit::UIViewController>();
    parent->view()->setFrame(root->bounds());
    root->addSubview(parent->view());
    // Starts at 32, below the row of labels, and ends at 200, the root's bottom edge.
    auto container = std::make_shared<ContentContainerView>(CGRect(0, 32, 320, 168));
    container->layer()->setBorderWidth(1);
    container->layer()->setBorderColor(ColorResource::customSeparator().uiColor());
    parent->view()->addSubview(container);
    // The first page is embedded only so that the second can replace it; the finished picture
    // shows whether the change left anything behind.
    container->embed(
        std::make_shared<ControlsPreviewPage>("First page", VurizColor::light626E82DarkB5C0D1Alt2().uiColor()), parent,
        std::nullopt);
    container->embed(std::make_shared<ControlsPreviewPage>("Second page (replaced the first)",
                                                           VurizColor::light1C49FFDark5E7BFF().uiColor()),
                     parent, std::nullopt);
    // Resolves the constraints that centre the page's caption, which had an empty frame until now.
    root->layoutIfNeeded();
    return root;
}

}  // namespace VurizUI
