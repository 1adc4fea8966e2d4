// SUILabeledProgressView: a horizontal capsule progress bar with an outline and an optional centred
// label that reads in the model's text colour over the empty track and in white over the fill.
// Everything it shows lives in a `Model` the caller keeps and changes at will; a `ViewState` holds
// the model and forwards its changes to the view. The bar takes the size its container gives it.
//   auto model = std::make_shared<SUILabeledProgressView::Model>(SUILabeledProgressView::Model::Fields{...});
//   SUILabeledProgressView{std::make_shared<SUILabeledProgressView::ViewState>(model)}
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/State.h"
#include "DeclarativeUI/View.h"

namespace VurizUI {

struct SUILabeledProgressView {
    class Model : public DeclarativeUI::ObservableObject {
    public:
        struct Fields {
            std::string id;
            DeclarativeUI::Color borderColor;
            DeclarativeUI::Color progressColor;
            DeclarativeUI::Color backgroundColor;
            DeclarativeUI::Color textColor;
            double progress = 0;
            bool showMinimumProgressIndication = false;
            bool animateProgressChanges = false;
            double animationDuration = 0;
            double borderWidth = 0;
            double borderPadding = 0;
            std::optional<std::string> labelText;
        };

        explicit Model(Fields fields);

        // Models are equal when their ids are; nothing else takes part.
        friend bool operator==(const Model& a, const Model& b) { return a.id == b.id; }
        std::size_t hash() const { return std::hash<std::string>{}(id); }

        // The stored progress, clamped when written: 0 for a value <= 0, 1 above 1; NaN is kept.
        double progress() const { return storedProgress.get(); }
        void setProgress(double value);
        // Copies every field of `other` (progress through the clamp); each published write announces.
        void update(const Model& other);

        static double clamp(double value);

        std::string id;
        DeclarativeUI::Published<DeclarativeUI::Color> borderColor;
        DeclarativeUI::Published<DeclarativeUI::Color> progressColor;
        DeclarativeUI::Published<DeclarativeUI::Color> backgroundColor;
        DeclarativeUI::Published<DeclarativeUI::Color> textColor;
        DeclarativeUI::Published<bool> showMinimumProgressIndication;
        DeclarativeUI::Published<bool> animateProgressChanges;
        DeclarativeUI::Published<double> animationDuration;
        DeclarativeUI::Published<double> borderWidth;
        DeclarativeUI::Published<double> borderPadding;
        DeclarativeUI::Published<std::optional<std::string>> labelText;
        DeclarativeUI::Published<double> storedProgress;
    };

    // Holds the model the view shows and forwards each of its changes; replacing the model drops
    // the old one's subscription.
    class ViewState : public DeclarativeUI::ObservableObject {
    public:
        explicit ViewState(std::shared_ptr<Model> model);
        const std::shared_ptr<Model>& model() const { return model_; }
        void setModel(std::shared_ptr<Model> model);

    private:
        void observeModel();
        std::shared_ptr<Model> model_;
        std::shared_ptr<void> modelObservation_;
    };

    // The two layout values for a bar of `size` at `progress`.
    struct Layout {
        double progressWidth = 0;           // the fill width before the cap to the bar's width
        double progressViewWidth = 0;       // the fill's frame width
        double overlayLabelViewOffset = 0;  // the horizontal offset of the white label's mask
    };
    static Layout layout(DeclarativeUI::CGSize size, double progress, bool showMinimumProgressIndication);

    std::shared_ptr<ViewState> viewState;

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

}  // namespace VurizUI
