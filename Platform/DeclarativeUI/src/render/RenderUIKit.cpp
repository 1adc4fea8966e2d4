// Draws a UIKit view tree with cairo: the layer tree (backgrounds, corners, borders, masks, shadows,
// opacity, transforms, gradient and shape layers) and the content of views that draw their own.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "DeclarativeUI/Render.h"
#include "DeclarativeUI/Shapes.h"
#include "UIKit/CALayer.h"
#include "UIKit/NSParagraphStyle.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UITextField.h"
#include "UIKit/UITextView.h"
#include "UIKit/UIView.h"
#include "UIKit/UIVisualEffectView.h"
#include "core/HostingView.h"
#include "render/Painter.h"
#include "render/PixelEffects.h"
#include "text/PangoFonts.h"

namespace DeclarativeUI {

namespace {

using UIKit::CALayer;
using UIKit::UIColor;

// Paints a tree of UIKit layers and views onto one cairo context. `index` first maps each view's
// layer to its view, then `drawLayer` walks the layers from the root: it applies position,
// transform, opacity, shadow and mask, and hands over to `drawContent`, which paints background,
// gradient or shape, the view's own content, the sublayers (through `drawLayer` again) and last
// the border. Text of labels, fields, text views and buttons goes through `drawText`, images
// through `drawImage`. All methods share the context's current state, so changes that must not
// reach later drawing sit between save and restore.
class UIKitPainter {
public:
    // The context is borrowed: the painter takes no reference and never destroys it, so it must
    // outlive the painter.
    UIKitPainter(cairo_t* context, UIKit::UITraitCollection traits) : cr_(context), traits_(traits) {}

    // Remembers which layer belongs to which view, for the views that draw content of their own.
    void index(UIKit::UIView& view) {
        // The key is the layer's address. This has to run before `drawLayer`; a layer that is not
        // in the map is painted as a bare layer, without text, image or hosted content.
        views_[view.layer().get()] = &view;
        for (const auto& child : view.subviews()) index(*child);
    }

    // Draws `layer` in its superlayer's coordinates (the root at the origin when `atOrigin`).
    void drawLayer(const CALayer& layer, bool atOrigin = false) {
        // Returning here drops the whole subtree: the shadow, the content and the sublayers go
        // with the layer.
        if (layer.isHidden() || layer.opacity() <= 0) return;
        cairo_save(cr_);
        const CGRect f = layer.frame();
        // The root skips this step, so its position in its own superview does not shift it within
        // the picture.
        if (!atOrigin) cairo_translate(cr_, f.origin.x, f.origin.y);
        const auto& t = layer.affineTransform();
        if (!t.isIdentity()) {
            // The transform acts about the frame's centre, not its corner. With a frame of 100 by
            // 40 and a scale of 2, the centre (50, 20) stays put and the top left corner moves
            // from (0, 0) to (-50, -20).
            cairo_translate(cr_, f.size.width / 2, f.size.height / 2);
            // Cairo's matrix fields are ordered xx, yx, xy, yy, x0, y0, which matches a, b, c, d,
            // tx, ty one for one.
            cairo_matrix_t m{t.a, t.b, t.c, t.d, t.tx, t.ty};
            cairo_transform(cr_, &m);
            cairo_translate(cr_, -f.size.width / 2, -f.size.height / 2);
        }
        const bool faded = layer.opacity() < 1;
        // Shadow, content and sublayers are gathered in a group and faded once. Fading each by
        // itself would let overlapping parts show through each other.
        if (faded) cairo_push_group(cr_);
        // Drawn before the content so that it lies underneath, and outside the mask groups below
        // so that the mask does not cut it.
        if (layer.shadowOpacity() > 0) drawShadow(layer);
        if (layer.mask()) {
            // Content and mask are each recorded in a group of their own, and the mask's alpha
            // then decides how much of the content is kept. The mask layer is placed by its frame
            // in this layer's coordinates. A hidden mask layer records nothing, so nothing of the
            // content shows.
            cairo_push_group(cr_);
            drawContent(layer);
            cairo_pattern_t* content = cairo_pop_group(cr_);
            cairo_push_group(cr_);
            drawLayer(*layer.mask());
            cairo_pattern_t* mask = cairo_pop_group(cr_);
            cairo_set_source(cr_, content);
            cairo_mask(cr_, mask);
            // Popping a group hands over a reference, so both patterns are released here; the
            // context holds its own reference to the one set as its source.
            cairo_pattern_destroy(mask);
            cairo_pattern_destroy(content);
        } else {
            drawContent(layer);
        }
        if (faded) detail::paintGroupWithAlpha(cr_, std::clamp(layer.opacity(), 0.0, 1.0));
        cairo_restore(cr_);
    }

private:
    // Dynamic colours are resolved against the painter's traits, so the same tree can be painted
    // light or dark.
    UIKit::UIColor::RGBA rgba(const UIColor& c) const { return c.rgba(traits_); }
    void setColor(const UIColor& c, double alpha = 1) {
        const auto r = rgba(c);
        // `alpha` multiplies the colour's own alpha: a colour at 0.5 drawn with 0.5 ends up at
        // 0.25.
        cairo_set_source_rgba(cr_, r.red, r.green, r.blue, r.alpha * alpha);
    }

    // The layer's bounds with its corners rounded as the layer says.
    CoreGraphics::CGPath outline(const CALayer& layer, const CGRect& rect) const {
        // A negative radius counts as none, and without a radius the plain rectangle is enough.
        const double r = std::max(0.0, layer.cornerRadius());
        if (r <= 0) return CoreGraphics::CGPath::rect(rect);
        const auto corners = layer.maskedCorners();
        using M = UIKit::CACornerMask;
        // Y grows downwards, so min Y is the top, and min X is passed as the leading side. A
        // corner missing from the mask gets radius 0 and stays square while the others are
        // rounded.
        RectangleCornerRadii radii{.topLeading = corners.contains(M::layerMinXMinYCorner()) ? r : 0,
                                   .bottomLeading = corners.contains(M::layerMinXMaxYCorner()) ? r : 0,
                                   .bottomTrailing = corners.contains(M::layerMaxXMaxYCorner()) ? r : 0,
                                   .topTrailing = corners.contains(M::layerMaxXMinYCorner()) ? r : 0};
        const auto style = layer.cornerCurve() == UIKit::CALayerCornerCurve::continuous ? RoundedCornerStyle::continuous
                                                                                        : RoundedCornerStyle::circular;
        return UnevenRoundedRectangle(radii, style).path(rect);
    }

    // Renders the shadow's shape offscreen, then has it blurred, coloured and painted at the
    // offset. Called from `drawLayer` with the layer's transform already in the context.
    void drawShadow(const CALayer& layer) {
        const CGRect bounds = layer.bounds();
        const double radius = std::max(0.0, layer.shadowRadius());
        const auto offset = layer.shadowOffset();
        // The margin leaves room for the blur and for sublayers that reach past the bounds. For a
        // layer of 100 by 40 with radius 4 it is 3 * 4 + 100 / 2 = 62.
        const double margin = 3 * radius + std::max(bounds.size.width, bounds.size.height) / 2;
        auto image = detail::rasterizeRegion(cr_, bounds, margin, [&] {
            // A shadow path replaces the content as the shape and is filled opaque. Without one
            // the layer's content, sublayers and border included, is drawn an extra time here to
            // get the shape, so a layer with no background casts the shadow of its text or images.
            if (layer.shadowPath()) {
                detail::addPath(cr_, *layer.shadowPath());
                cairo_set_source_rgba(cr_, 0, 0, 0, 1);
                cairo_fill(cr_);
            } else {
                drawContent(layer);
            }
        });
        // Without an offscreen there is nothing to blur, and the layer goes on without a shadow.
        if (!image) return;
        const auto c = rgba(layer.shadowColor());
        double dx = offset.width, dy = offset.height;
        // The shadow is placed in device pixels, so the offset goes through the context's matrix
        // without its translation. At scale 2 an offset of (0, 3) becomes (0, 6), and in a rotated
        // layer it turns with the layer.
        cairo_user_to_device_distance(cr_, &dx, &dy);
        // The layer's radius is the blur's reach; a gaussian of half of it looks alike.
        detail::paintShadow(cr_, *image, c.red, c.green, c.blue, c.alpha * std::clamp(layer.shadowOpacity(), 0.0, 1.0),
                            radius / 2 * detail::deviceScaleOf(cr_), dx, dy);
    }

    // Paints the layer back to front: material, background, gradient or shape, view content,
    // sublayers, border. The order decides what covers what, and `drawShadow` relies on this
    // method too when it needs the layer's silhouette.
    void drawContent(const CALayer& layer) {
        const CGRect bounds = layer.bounds();
        const auto found = views_.find(&layer);
        // Null for a layer that no view owns, such as a gradient or shape sublayer added by hand;
        // the casts below then give null as well.
        UIKit::UIView* view = found == views_.end() ? nullptr : found->second;
        cairo_save(cr_);
        // Has to come first: it blurs what is already on the surface, and the view's own
        // background must not be part of that.
        if (auto* effect = dynamic_cast<UIKit::UIVisualEffectView*>(view); effect && effect->effect()) {
            drawMaterial(layer, *effect->effect());
        }
        if (layer.backgroundColor()) {
            detail::addPath(cr_, outline(layer, bounds));
            setColor(*layer.backgroundColor());
            cairo_fill(cr_);
        }
        // The clip follows the rounded outline and holds for everything up to the restore below:
        // gradient, shape, view content and sublayers.
        if (layer.masksToBounds()) {
            detail::addPath(cr_, outline(layer, bounds));
            cairo_clip(cr_);
        }
        if (auto* gradient = dynamic_cast<const UIKit::CAGradientLayer*>(&layer)) drawGradient(*gradient);
        if (auto* shape = dynamic_cast<const UIKit::CAShapeLayer*>(&layer)) drawShape(*shape);
        // A text view's content rests moved down by its content inset's top, subviews included.
        if (auto* text = dynamic_cast<UIKit::UITextView*>(view)) cairo_translate(cr_, 0, text->contentInset().top);
        // The view's own content goes beneath the sublayers, so subviews cover it.
        if (view) drawView(*view);
        // A hosting view's representables were drawn with its content, where the hosted tree puts them.
        auto* hosting = dynamic_cast<detail::HostingView*>(view);
        for (const auto& sublayer : layer.sublayers()) {
            // Sublayers the hosting view already shows in its content are skipped, or they would
            // be painted a second time. Its other sublayers are drawn as usual.
            if (hosting) {
                const auto owner = views_.find(sublayer.get());
                if (owner != views_.end() && hosting->showsRepresented(*owner->second)) continue;
            }
            drawLayer(*sublayer);
        }
        // Ends the clip and the text view's shift before the border is drawn, so the border
        // follows the unshifted bounds and covers the edges of the sublayers.
        cairo_restore(cr_);
        if (layer.borderWidth() > 0) {
            const double w = layer.borderWidth();
            // The border lies inside the bounds, along the rounded outline.
            CALayer inset;
            // Cairo strokes half the width on either side of the path, so the path is moved in by
            // half and its radius shrinks by the same amount. With radius 10 and width 4 the path
            // lies 2 inside with radius 8, and the stroke's outer edge meets the outline at radius
            // 10. The temporary layer only carries these values into `outline`.
            inset.setCornerRadius(std::max(0.0, layer.cornerRadius() - w / 2));
            inset.setCornerCurve(layer.cornerCurve());
            inset.setMaskedCorners(layer.maskedCorners());
            detail::addPath(cr_, outline(inset, bounds.insetBy(w / 2, w / 2)));
            cairo_set_line_width(cr_, w);
            setColor(layer.borderColor());
            cairo_stroke(cr_);
        }
    }

    // Fills the layer's outline with a linear gradient, so its corners are rounded even when the
    // layer does not mask to its bounds.
    void drawGradient(const UIKit::CAGradientLayer& g) {
        const auto& colors = g.colors();
        if (colors.empty()) return;
        const CGRect b = g.bounds();
        const auto s = g.startPoint(), e = g.endPoint();
        // Start and end points are fractions of the bounds: (0.5, 0) to (0.5, 1) runs from the top
        // centre to the bottom centre. Past the two points cairo continues the end colours.
        cairo_pattern_t* p =
            cairo_pattern_create_linear(b.origin.x + s.x * b.size.width, b.origin.y + s.y * b.size.height,
                                        b.origin.x + e.x * b.size.width, b.origin.y + e.y * b.size.height);
        for (std::size_t i = 0; i < colors.size(); ++i) {
            // Colours are spread evenly by default: three colours get 0, 0.5 and 1. A single
            // colour gets 0, which also avoids dividing by zero.
            double location = colors.size() == 1 ? 0 : static_cast<double>(i) / static_cast<double>(colors.size() - 1);
            // Explicit locations replace the even ones as far as the list goes; colours beyond its
            // end keep their even place.
            if (g.locations() && i < g.locations()->size()) location = (*g.locations())[i];
            const auto c = rgba(colors[i]);
            cairo_pattern_add_color_stop_rgba(p, std::clamp(location, 0.0, 1.0), c.red, c.green, c.blue, c.alpha);
        }
        cairo_save(cr_);
        detail::addPath(cr_, outline(g, b));
        cairo_set_source(cr_, p);
        cairo_fill(cr_);
        cairo_restore(cr_);
        cairo_pattern_destroy(p);
    }

    // The path is used in the layer's own coordinates. The fill comes first so that the inner half
    // of the stroke stays visible on top of it.
    void drawShape(const UIKit::CAShapeLayer& s) {
        if (!s.path()) return;
        if (s.fillColor()) {
            detail::addPath(cr_, *s.path());
            cairo_set_fill_rule(cr_, s.fillRule() == UIKit::CAShapeLayerFillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD
                                                                                          : CAIRO_FILL_RULE_WINDING);
            setColor(*s.fillColor());
            cairo_fill(cr_);
            // The rule is part of the context's state, so it goes back to cairo's default;
            // otherwise the sublayers drawn next would fill by even-odd too.
            cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
        }
        if (s.strokeColor() && s.lineWidth() > 0) {
            // The path is added again because `cairo_fill` consumed it.
            detail::addPath(cr_, *s.path());
            using Cap = CoreGraphics::CGLineCap;
            using Join = CoreGraphics::CGLineJoin;
            cairo_set_line_width(cr_, s.lineWidth());
            cairo_set_line_cap(cr_, s.lineCap() == Cap::round    ? CAIRO_LINE_CAP_ROUND
                                    : s.lineCap() == Cap::square ? CAIRO_LINE_CAP_SQUARE
                                                                 : CAIRO_LINE_CAP_BUTT);
            cairo_set_line_join(cr_, s.lineJoin() == Join::round   ? CAIRO_LINE_JOIN_ROUND
                                     : s.lineJoin() == Join::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                   : CAIRO_LINE_JOIN_MITER);
            setColor(*s.strokeColor());
            cairo_stroke(cr_);
        }
    }

    // Draws the blurred backdrop under the view's outline, then the material's tint.
    void drawMaterial(const CALayer& layer, const UIKit::UIBlurEffect& effect) {
        const auto material = UIKit::UIBlurEffect::material(effect.style());
        const CGRect b = layer.bounds();
        cairo_save(cr_);
        // The clip gives both the blurred copy and the tint the view's rounded corners.
        detail::addPath(cr_, outline(layer, b));
        cairo_clip(cr_);
        // The backdrop is read from the surface being drawn on at this moment, which is the
        // innermost group's when a group is open.
        cairo_surface_t* target = cairo_get_group_target(cr_);
        // Only an image surface has pixels to copy and blur. On other surfaces the material is its
        // tint alone.
        if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE) {
            // Copy what is drawn below into an offscreen over the view, blur it and put it back.
            auto backdrop = detail::rasterizeRegion(cr_, b, 0, [] {});
            if (backdrop) {
                double ox = 0, oy = 0;
                cairo_surface_get_device_offset(target, &ox, &oy);
                cairo_surface_flush(target);
                cairo_t* copy = cairo_create(backdrop->surface);
                cairo_set_source_surface(copy, target, -backdrop->x - ox, -backdrop->y - oy);
                // The source operator copies the pixels with their alpha as they are instead of
                // blending them over the offscreen.
                cairo_set_operator(copy, CAIRO_OPERATOR_SOURCE);
                cairo_paint(copy);
                cairo_destroy(copy);
                // The blur writes to the pixels behind cairo's back: pending drawing has to be
                // flushed before it, and the surface marked dirty after it.
                cairo_surface_flush(backdrop->surface);
                // As with shadows, half the radius is used, scaled to device pixels. The copy was
                // made without a margin, so it ends at the view's edge and the blur is told to
                // extend the edge pixels.
                detail::gaussianBlur(backdrop->pixels(), material.blurRadius / 2 * detail::deviceScaleOf(cr_),
                                     detail::BlurEdges::extend);
                cairo_surface_mark_dirty(backdrop->surface);
                detail::paintOffscreen(cr_, *backdrop);
            }
        }
        cairo_rectangle(cr_, b.origin.x, b.origin.y, b.size.width, b.size.height);
        setColor(material.tint);
        cairo_fill(cr_);
        cairo_restore(cr_);
    }

    // Picks the drawing by the view's dynamic type, and the first match wins. Any other kind of
    // view has no content of its own here and shows only what `drawContent` paints for its layer.
    void drawView(UIKit::UIView& view) {
        // Hosted content is drawn by the declarative painter on the same context, so the transform
        // and clip set up for the layer apply to it. A hosting view without a host draws nothing.
        if (auto* hosting = dynamic_cast<detail::HostingView*>(&view)) {
            // Hosted content is drawn in the picture's appearance, as the UIKit colours around it are.
            hosting->followInterfaceStyle(traits_.userInterfaceStyle);
            if (ViewHost* host = hosting->host()) {
                detail::Painter painter{*host, cr_};
                painter.drawElement(host->root().element());
            }
            return;
        }
        if (auto* button = dynamic_cast<UIKit::UIButton*>(&view)) return drawButton(*button);
        if (auto* field = dynamic_cast<UIKit::UITextField*>(&view)) return drawTextField(*field);
        if (auto* label = dynamic_cast<UIKit::UILabel*>(&view)) return drawLabel(*label);
        if (auto* text = dynamic_cast<UIKit::UITextView*>(&view)) return drawTextView(*text);
        if (auto* image = dynamic_cast<UIKit::UIImageView*>(&view)) {
            // An image view without an image leaves only its layer's look.
            if (image->image()) {
                // A symbol has no colours of its own: it is drawn in the tint colour, as a template is.
                const bool tinted = image->image()->renderingMode() == UIKit::UIImageRenderingMode::alwaysTemplate ||
                                    image->image()->isSymbolImage();
                // Without a tint the image keeps its own colours; with one only its alpha counts.
                drawImage(*image->image(), image->imageRect(),
                          tinted ? std::optional(image->tintColor()) : std::nullopt,
                          image->effectiveUserInterfaceLayoutDirection());
            }
        }
    }

    // Everything `drawText` needs to know. The text and the attributed text are borrowed and must
    // live until that call returns. Callers fill it with designated initializers, which have to
    // follow the order of the fields.
    struct TextSpec {
        std::string_view text;
        // The attributed text `text` is the string of, when the view shows one: its runs draw over
        // the plain look below (fonts, colours, links, underlines, strikethroughs, paragraph style).
        const Foundation::NSAttributedString* attributed = nullptr;
        UIKit::UIFont font = UIKit::UIFont::systemFont(17);
        // Used where no run sets a foreground colour of its own, and as the tint of template
        // attachments in such runs.
        UIColor color;
        UIKit::NSTextAlignment alignment = UIKit::NSTextAlignment::natural;
        int maxLines = 1;  // 0: no limit
        // False means a single line, ended with an ellipsis when it is too long.
        bool wraps = false;
        // When false the text starts at the top of the rectangle, as a text view needs.
        bool centreVertically = true;
        // Multiplied into the plain colour and into the foreground and background colours of the
        // runs.
        double alpha = 1;
        // The direction of the view's content: natural alignment starts at its leading edge.
        UIKit::UIUserInterfaceLayoutDirection direction = UIKit::UIUserInterfaceLayoutDirection::leftToRight;
        // The colour of link runs (a text view's link colour), none: links keep their own colour.
        std::optional<UIColor> linkColor;
    };

    // Adds a colour attribute (foreground or background, by `make`) with its alpha over [start, end).
    void insertColor(PangoAttrList* list, const UIColor& color, double alpha, int start, int end,
                     PangoAttribute* (*make)(guint16, guint16, guint16), PangoAttribute* (*makeAlpha)(guint16)) {
        const auto c = rgba(color);
        // Pango's colour channels are 16 bits wide: 1.0 becomes 65535 and 0.5 becomes 32767.
        // Values out of range are clamped first, since converting them would wrap.
        const auto channel = [](double v) { return static_cast<guint16>(std::clamp(v, 0.0, 1.0) * 65535); };
        // Pango keeps colour and alpha in separate attributes, so each call adds two. Its renderer
        // reads an alpha of 0 as not set and would draw opaque, so the lowest value passed is 1 of
        // 65535.
        for (PangoAttribute* a : {make(channel(c.red), channel(c.green), channel(c.blue)),
                                  makeAlpha(std::max<guint16>(1, channel(c.alpha * alpha)))}) {
            a->start_index = static_cast<guint>(start);
            a->end_index = static_cast<guint>(end);
            // The list takes ownership of the attribute, so it is not freed here.
            pango_attr_list_insert(list, a);
        }
    }

    // An inline image of attributed text: the byte index of its character and what to draw there.
    struct InlineAttachment {
        // A byte index into the UTF-8 text, as pango's position functions expect, not a UTF-16
        // index.
        int index = 0;
        UIKit::UIImage image;
        CGRect bounds;  // origin.y above the baseline, as the attachment's bounds give it
        // Empty when the image keeps its own colours.
        std::optional<UIColor> tint;
    };

    // Returns the place an attachment takes on its line: its own bounds, else the image's size on the baseline.
    static CGRect attachmentBounds(const UIKit::NSTextAttachment& attachment) {
        // Explicit bounds may have a negative origin.y, which lets the image hang below the
        // baseline.
        if (attachment.bounds) return *attachment.bounds;
        return {{0, 0}, attachment.image.size()};
    }

    // Returns the pango attributes of the attributed text's runs (byte ranges of its UTF-8 string);
    // every attachment character becomes a blank of the attachment's size, listed in `attachments`
    // to be drawn once the text is laid out.
    PangoAttrList* runAttributes(const TextSpec& spec, std::vector<InlineAttachment>& attachments) {
        namespace Key = Foundation::NSAttributedStringKey;
        // Requires `spec.attributed` to be set. The caller owns the returned list and has to unref
        // it.
        const auto& text = *spec.attributed;
        // Byte offset of every UTF-16 unit boundary.
        const std::u16string_view units = text.utf16();
        // Runs count in UTF-16 units, pango in UTF-8 bytes. The extra last entry holds the total,
        // so a run that ends with the text can look up its end.
        std::vector<int> offset(units.size() + 1, 0);
        for (std::size_t i = 0; i < units.size(); ++i) {
            const char16_t u = units[i];
            // The length follows from the code unit: units of 0x61, 0xE9 and 0x20AC take 1, 2 and
            // 3 bytes and give the offsets 0, 1, 3, 6.
            int bytes = u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
            if (u >= 0xD800 && u <= 0xDBFF)
                bytes = 4;  // a pair's high half carries all four bytes
            else if (u >= 0xDC00 && u <= 0xDFFF)
                bytes = 0;  // its low half none
            // For "a", a surrogate pair and "b" the offsets are 0, 1, 5, 5, 6: the boundary inside
            // the pair already points past its four bytes, so no offset falls inside a character.
            offset[i + 1] = offset[i] + bytes;
        }
        PangoAttrList* list = pango_attr_list_new();
        const auto insert = [&](PangoAttribute* a, int start, int end) {
            a->start_index = static_cast<guint>(start);
            a->end_index = static_cast<guint>(end);
            pango_attr_list_insert(list, a);
        };
        for (const auto& run : text.runs()) {
            if (run.range.length == 0) continue;
            const int start = offset[run.range.location];
            const int end = offset[run.range.location + run.range.length];
            // Yields null for a missing key. The pointer form of `any_cast` used on the result
            // gives null for a value of another type, so such attributes are ignored instead of
            // throwing.
            const auto find = [&](std::string_view key) -> const std::any* {
                const auto it = run.attributes.find(key);
                return it == run.attributes.end() ? nullptr : &it->second;
            };
            if (const auto* value = find(Key::attachment); value && std::any_cast<UIKit::NSTextAttachment>(value)) {
                const auto* attachment = std::any_cast<UIKit::NSTextAttachment>(value);
                // The blank is sized from this box. Bounds at y -4 with a height of 16 give a
                // pango rectangle from -12 with height 16: 12 above the baseline and 4 below. The
                // x origin counts towards the width, which never goes below zero.
                const CGRect box = attachmentBounds(*attachment);
                const auto* color = find(Key::foregroundColor);
                const bool tinted = attachment->image.renderingMode() == UIKit::UIImageRenderingMode::alwaysTemplate ||
                                    attachment->image.isSymbolImage();
                // A template or symbol image takes the run's foreground colour, else the plain
                // text colour, so it matches the words around it.
                const std::optional<UIColor> tint = !tinted ? std::nullopt
                                                    : color && std::any_cast<UIColor>(color)
                                                        ? std::optional(*std::any_cast<UIColor>(color))
                                                        : std::optional(spec.color);
                // Pango's rectangles grow downwards from the baseline, the attachment's bounds upwards.
                PangoRectangle logical{0, static_cast<int>(-(box.origin.y + box.size.height) * PANGO_SCALE),
                                       static_cast<int>(std::max(0.0, box.origin.x + box.size.width) * PANGO_SCALE),
                                       static_cast<int>(box.size.height * PANGO_SCALE)};
                // Only the object replacement characters turn into blanks; other characters in the
                // same run stay text. Several such characters each get the image.
                for (std::size_t i = run.range.location; i < run.range.location + run.range.length; ++i) {
                    if (units[i] != u'\uFFFC') continue;
                    insert(pango_attr_shape_new(&logical, &logical), offset[i], offset[i + 1]);
                    // The byte index lets `drawAttachment` find the blank again once the lines are
                    // broken.
                    attachments.push_back({offset[i], attachment->image, box, tint});
                }
            }
            if (const auto* font = find(Key::font); font && std::any_cast<UIKit::UIFont>(font)) {
                PangoFontDescription* d = detail::newFontDescription(*std::any_cast<UIKit::UIFont>(font), false);
                insert(pango_attr_font_desc_new(d), start, end);
                // The attribute made its own copy of the description.
                pango_font_description_free(d);
            }
            const auto* link = find(Key::link);
            // The spec's link colour wins over the run's foreground colour. Without one, as in
            // labels, a link is coloured like any other run.
            if (link && spec.linkColor) {
                insertColor(list, *spec.linkColor, spec.alpha, start, end, pango_attr_foreground_new,
                            pango_attr_foreground_alpha_new);
            } else if (const auto* color = find(Key::foregroundColor); color && std::any_cast<UIColor>(color)) {
                insertColor(list, *std::any_cast<UIColor>(color), spec.alpha, start, end, pango_attr_foreground_new,
                            pango_attr_foreground_alpha_new);
            }
            if (const auto* color = find(Key::backgroundColor); color && std::any_cast<UIColor>(color)) {
                insertColor(list, *std::any_cast<UIColor>(color), spec.alpha, start, end, pango_attr_background_new,
                            pango_attr_background_alpha_new);
            }
            // A missing value, or one of another type, counts as no line.
            const auto lineStyle = [&](std::string_view key) {
                const auto* style = find(key);
                const auto* value = style ? std::any_cast<UIKit::NSUnderlineStyle>(style) : nullptr;
                return value ? *value : UIKit::NSUnderlineStyle::none;
            };
            if (const auto underline = lineStyle(Key::underlineStyle); underline != UIKit::NSUnderlineStyle::none) {
                insert(pango_attr_underline_new(underline == UIKit::NSUnderlineStyle::thick ? PANGO_UNDERLINE_DOUBLE
                                                                                            : PANGO_UNDERLINE_SINGLE),
                       start, end);
                // Looked at only when there is an underline. Without it the line takes the colour
                // of the text.
                if (const auto* color = find(Key::underlineColor); color && std::any_cast<UIColor>(color)) {
                    const auto c = rgba(*std::any_cast<UIColor>(color));
                    insert(pango_attr_underline_color_new(static_cast<guint16>(c.red * 65535),
                                                          static_cast<guint16>(c.green * 65535),
                                                          static_cast<guint16>(c.blue * 65535)),
                           start, end);
                }
            }
            // Any style other than none gives the same single line.
            if (lineStyle(Key::strikethroughStyle) != UIKit::NSUnderlineStyle::none) {
                insert(pango_attr_strikethrough_new(TRUE), start, end);
                if (const auto* color = find(Key::strikethroughColor); color && std::any_cast<UIColor>(color)) {
                    const auto c = rgba(*std::any_cast<UIColor>(color));
                    insert(pango_attr_strikethrough_color_new(static_cast<guint16>(c.red * 65535),
                                                              static_cast<guint16>(c.green * 65535),
                                                              static_cast<guint16>(c.blue * 65535)),
                           start, end);
                }
            }
        }
        return list;
    }

    // Lays out the text with pango, merges the attributes of its runs, places it in `rect` and
    // draws it, then its attachments. The attributes, spacing and alignment must all be set before
    // the size is read, because the vertical position depends on that size.
    void drawText(const TextSpec& spec, const CGRect& rect) {
        if (spec.text.empty() || rect.size.width <= 0) return;
        // The first paragraph's style decides the alignment, line breaks and line spacing of attributed text.
        const UIKit::NSParagraphStyle* paragraph =
            spec.attributed ? UIKit::firstParagraphStyle(*spec.attributed) : nullptr;
        const auto alignment = paragraph ? paragraph->alignment : spec.alignment;
        // Plain text counts as truncating. A paragraph style with another line break mode leaves
        // wrapped text without an ellipsis, while a single line gets one in any case.
        const bool truncates = !paragraph || paragraph->lineBreakMode == UIKit::NSLineBreakMode::byTruncatingTail ||
                               paragraph->lineBreakMode == UIKit::NSLineBreakMode::byTruncatingHead ||
                               paragraph->lineBreakMode == UIKit::NSLineBreakMode::byTruncatingMiddle;
        TextMeasureRequest request{.text = spec.text, .font = spec.font};
        // The limits are passed on only where they exist; a `maxLines` of 0 stays out of the
        // request.
        if (spec.wraps) request.maxWidth = rect.size.width;
        if (spec.maxLines > 0) request.maxLines = spec.maxLines;
        PangoContext* pc = detail::newPangoContext();
        // Gives the pango context the resolution, font options and matrix of the target, so it has
        // to come before the layout is made.
        pango_cairo_update_context(cr_, pc);
        PangoLayout* layout = detail::newPangoLayout(pc, request);
        // A single line needs the width as well: both the ellipsis and the alignment are worked
        // out against it. Pango counts in 1/PANGO_SCALE units.
        pango_layout_set_width(layout, static_cast<int>(rect.size.width * PANGO_SCALE));
        pango_layout_set_ellipsize(layout, truncates || !spec.wraps ? PANGO_ELLIPSIZE_END : PANGO_ELLIPSIZE_NONE);
        // Lines break between words, and within a word only when it does not fit on a line by
        // itself. A negative height is a number of lines per paragraph (-3 for a limit of 3), a
        // positive one a height in pango units.
        if (spec.wraps) {
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
            // Without a line limit the text fills the rectangle's height (pango's default height
            // would ellipsize it to one line).
            pango_layout_set_height(
                layout, spec.maxLines > 0 ? -spec.maxLines : static_cast<int>(rect.size.height * PANGO_SCALE));
        } else {
            pango_layout_set_height(layout, -1);
        }
        // Filled by `runAttributes` and drawn after the text, when the places of the blanks are
        // known.
        std::vector<InlineAttachment> attachments;
        if (spec.attributed) {
            PangoAttrList* runs = runAttributes(spec, attachments);
            if (spec.wraps) detail::keepKoreanWordsWhole(runs, spec.text);
            // Added to the layout's own attributes (its text's language among them).
            PangoAttrList* attributes = pango_attr_list_copy(pango_layout_get_attributes(layout));
            // The layout keeps its own list and only a copy is changed; a layout without
            // attributes has no list to copy.
            if (attributes == nullptr) attributes = pango_attr_list_new();
            // Position 0 and length 0 lay the runs over the existing attributes without shifting
            // either set.
            pango_attr_list_splice(attributes, runs, 0, 0);
            pango_layout_set_attributes(layout, attributes);
            // The layout now holds its own reference, so both local ones can go.
            pango_attr_list_unref(attributes);
            pango_attr_list_unref(runs);
        }
        if (paragraph && paragraph->lineSpacing > 0) {
            pango_layout_set_spacing(layout, static_cast<int>(paragraph->lineSpacing * PANGO_SCALE));
        }
        // The text's own first strong character sets its reading order; alignment is on the sides
        // the view's direction gives (natural: its leading edge), whatever that order.
        const PangoAlignment leadingSide = detail::setNaturalDirection(
            pc, layout, spec.text, spec.direction == UIKit::UIUserInterfaceLayoutDirection::rightToLeft);
        switch (alignment) {
            case UIKit::NSTextAlignment::center:
                pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
                break;
            case UIKit::NSTextAlignment::right:
                pango_layout_set_alignment(layout, PANGO_ALIGN_RIGHT);
                break;
            // Justifying stretches the full lines; the alignment beside it places the last line of
            // a paragraph.
            case UIKit::NSTextAlignment::justified:
                pango_layout_set_justify(layout, TRUE);
                pango_layout_set_alignment(layout, leadingSide);
                break;
            case UIKit::NSTextAlignment::left:
                pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
                break;
            case UIKit::NSTextAlignment::natural:
                pango_layout_set_alignment(layout, leadingSide);
                break;
        }
        int w = 0, h = 0;
        pango_layout_get_size(layout, &w, &h);
        const double height = static_cast<double>(h) / PANGO_SCALE;
        // In a rectangle from 0 to 40 a text 20 high starts at 20 - 10 = 10. Text taller than the
        // rectangle starts above it, and the clip below cuts it equally at top and bottom.
        const double y = spec.centreVertically ? rect.midY() - height / 2 : rect.minY();
        cairo_save(cr_);
        cairo_rectangle(cr_, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
        cairo_clip(cr_);
        // The colour for all text whose run has no foreground attribute.
        setColor(spec.color, spec.alpha);
        cairo_move_to(cr_, rect.origin.x, y);
        pango_cairo_show_layout(cr_, layout);
        // Uses the same origin as the layout and stays inside the clip, so an attachment is cut
        // off just like the text around it.
        for (const auto& placed : attachments) drawAttachment(layout, placed, {rect.origin.x, y}, spec.direction);
        cairo_restore(cr_);
        // Both objects were created for this call and are released with it.
        g_object_unref(layout);
        g_object_unref(pc);
    }

    // Draws an attachment's image in the blank its character left in `layout`, drawn at `origin`.
    void drawAttachment(PangoLayout* layout, const InlineAttachment& placed, CGPoint origin,
                        UIKit::UIUserInterfaceLayoutDirection direction) {
        PangoRectangle character;
        // In right-to-left text pango reports the character from its right edge with a negative
        // width, hence the `min` below: x 30 with width -10 gives a left edge of 20.
        pango_layout_index_to_pos(layout, placed.index, &character);
        int line = 0, lineX = 0;
        // Needed only for the line number; the iterator then walks to that line to read its
        // baseline, measured from the top of the layout.
        pango_layout_index_to_line_x(layout, placed.index, FALSE, &line, &lineX);
        PangoLayoutIter* lines = pango_layout_get_iter(layout);
        for (int i = 0; i < line && pango_layout_iter_next_line(lines); ++i) {}
        const double baseline = static_cast<double>(pango_layout_iter_get_baseline(lines)) / PANGO_SCALE;
        pango_layout_iter_free(lines);
        const double x = static_cast<double>(std::min(character.x, character.x + character.width)) / PANGO_SCALE;
        const CGRect& box = placed.bounds;
        // The box counts upwards from the baseline, so the top is worked out backwards. With the
        // origin at 10, the baseline at 15, box y -4 and height 16 the top is 10 + 15 + 4 - 16 =
        // 13, and the bottom at 29 lies 4 below the baseline at 25.
        drawImage(placed.image,
                  {origin.x + x + box.origin.x, origin.y + baseline - box.origin.y - box.size.height, box.size.width,
                   box.size.height},
                  placed.tint, direction);
    }

    void drawLabel(const UIKit::UILabel& label) {
        if (!label.text()) return;
        // A disabled label is grey throughout: its attributed text is left out below as well,
        // because run colours would override this one.
        const UIColor color = label.isEnabled() ? label.effectiveTextColor() : UIColor::systemGray();
        // The label wraps for any line count but 1; 0 wraps without a limit.
        drawText({.text = *label.text(),
                  .attributed = label.attributedText() && label.isEnabled() ? &*label.attributedText() : nullptr,
                  .font = label.effectiveFont(),
                  .color = color,
                  .alignment = label.textAlignment(),
                  .maxLines = label.numberOfLines(),
                  .wraps = label.numberOfLines() != 1,
                  .direction = label.effectiveUserInterfaceLayoutDirection()},
                 label.textDrawingRect(label.bounds()));
    }

    // Wraps without a line limit and starts at the top. The content inset's top has already been
    // applied as a shift by `drawContent`. Links take the view's tint colour.
    void drawTextView(const UIKit::UITextView& view) {
        drawText({.text = view.text(),
                  .attributed = view.attributedText() ? &*view.attributedText() : nullptr,
                  .font = view.font(),
                  .color = view.textColor(),
                  .alignment = view.textAlignment(),
                  .maxLines = 0,
                  .wraps = true,
                  .centreVertically = false,
                  .direction = view.effectiveUserInterfaceLayoutDirection(),
                  .linkColor = view.tintColor()},
                 view.textFrame());
    }

    void drawTextField(const UIKit::UITextField& field) {
        const CGRect b = field.bounds();
        if (field.borderStyle() == UIKit::UITextBorderStyle::roundedRect ||
            field.borderStyle() == UIKit::UITextBorderStyle::line) {
            // Moved in by half of the line's width of 1, so the line lies wholly inside the
            // bounds.
            detail::addPath(cr_, CoreGraphics::CGPath::roundedRect(b.insetBy(0.5, 0.5), 5, 5));
            cairo_set_line_width(cr_, 1);
            setColor(UIColor(0.78, 0.78, 0.8, 1));
            cairo_stroke(cr_);
        }
        // Every style but none keeps the text 7 units away from both sides.
        const CGRect textRect = b.insetBy(field.borderStyle() == UIKit::UITextBorderStyle::none ? 0 : 7, 0);
        // Held in a local because the spec only views the string while `drawText` runs.
        const std::string shown = field.displayedText();
        const auto direction = field.effectiveUserInterfaceLayoutDirection();
        // The placeholder appears only when there is nothing to show. Both use the defaults of the
        // spec: one line, centred vertically.
        if (!shown.empty()) {
            drawText({.text = shown,
                      .font = field.font(),
                      .color = field.textColor(),
                      .alignment = field.textAlignment(),
                      .direction = direction},
                     textRect);
        } else if (field.placeholder()) {
            drawText({.text = *field.placeholder(),
                      .font = field.font(),
                      .color = UIColor::placeholderText(),
                      .alignment = field.textAlignment(),
                      .direction = direction},
                     textRect);
        }
    }

    void drawButton(const UIKit::UIButton& button) {
        // The button works out all places and colours; this method only paints them. Background
        // and outline are drawn outside the group below, so `contentAlpha` does not fade them.
        const auto layout = button.contentLayout();
        if (layout.backgroundColor || layout.strokeColor) {
            const auto path =
                CoreGraphics::CGPath::roundedRect(layout.backgroundRect, layout.cornerRadius, layout.cornerRadius);
            if (layout.backgroundColor) {
                detail::addPath(cr_, path);
                setColor(*layout.backgroundColor);
                cairo_fill(cr_);
            }
            if (layout.strokeColor && layout.strokeWidth > 0) {
                const double w = layout.strokeWidth;
                // Moved in by half the width, as for layer borders: radius 8 with width 2 gives a
                // path of radius 7 lying 1 inside.
                const double r = std::max(0.0, layout.cornerRadius - w / 2);
                detail::addPath(cr_,
                                CoreGraphics::CGPath::roundedRect(layout.backgroundRect.insetBy(w / 2, w / 2), r, r));
                cairo_set_line_width(cr_, w);
                setColor(*layout.strokeColor);
                cairo_stroke(cr_);
            }
        }
        // The content fades as one (a dimmed button's image and title do not show through each
        // other). A single fully opaque part draws the same pixels without the group, which is as large
        // as the whole picture.
        const bool grouped = layout.contentAlpha < 1 || (layout.image && layout.title);
        if (grouped) cairo_push_group(cr_);
        if (layout.image) {
            drawImage(*layout.image, layout.imageRect,
                      layout.imageIsTemplate ? std::optional(layout.imageTint) : std::nullopt,
                      button.effectiveUserInterfaceLayoutDirection());
        }
        if (layout.title) {
            // The rectangle is widened by 2 on each side, 60 becoming 64 with the same centre. A
            // title measured to fit exactly would otherwise get an ellipsis from the smallest
            // difference in width.
            drawText({.text = *layout.title,
                      .font = layout.titleFont,
                      .color = layout.titleColor,
                      .alignment = UIKit::NSTextAlignment::center},
                     layout.titleRect.insetBy(-2, 0));
        }
        // Must mirror the condition of the push above, so that each group opened is also closed.
        if (grouped) detail::paintGroupWithAlpha(cr_, layout.contentAlpha);
    }

    // Draws an image into `rect`; with a tint, as a mask in that colour. A directional image is
    // mirrored when the view that shows it lays out right to left.
    void drawImage(const UIKit::UIImage& image, const CGRect& rect, const std::optional<UIColor>& tint,
                   UIKit::UIUserInterfaceLayoutDirection direction) {
        // The size is divided by the pixel count further down, so empty images and rectangles stop
        // here.
        if (image.isEmpty() || rect.size.width <= 0 || rect.size.height <= 0) return;
        const double scale = detail::deviceScaleOf(cr_);
        // The size in device pixels, rounded up and at least 1: 20.3 wide at scale 2 is 40.6 and
        // becomes 41.
        const int pw = std::max(1, static_cast<int>(std::ceil(rect.size.width * scale)));
        const int ph = std::max(1, static_cast<int>(std::ceil(rect.size.height * scale)));
        // Vector images are rasterized at exactly the size they cover, so they stay sharp at any
        // scale; bitmaps keep their own pixels and cairo scales them.
        UIKit::UIImagePixels px = image.isVector() || !image.pixels() ? image.rasterized(pw, ph) : *image.pixels();
        if (px.isEmpty()) return;
        // Cairo does not copy this data, so `px` has to outlive the surface. Rows are packed, 4
        // bytes per pixel.
        cairo_surface_t* s = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(px.argb.data()), CAIRO_FORMAT_ARGB32, px.width, px.height, px.width * 4);
        cairo_save(cr_);
        if (image.flipsForRightToLeftLayoutDirection() &&
            direction == UIKit::UIUserInterfaceLayoutDirection::rightToLeft) {
            // Mirrors about the rectangle's middle, so the rectangle maps onto itself: with x from
            // 10 to 30 the left edge 10 goes to 30 and back.
            cairo_translate(cr_, rect.midX(), 0);
            cairo_scale(cr_, -1, 1);
            cairo_translate(cr_, -rect.midX(), 0);
        }
        cairo_rectangle(cr_, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
        cairo_clip(cr_);
        cairo_translate(cr_, rect.origin.x, rect.origin.y);
        // From here on one unit is one image pixel, so the image is drawn at (0, 0) and fills the
        // rectangle whatever its pixel size.
        cairo_scale(cr_, rect.size.width / px.width, rect.size.height / px.height);
        // As a mask only the image's alpha matters; its colours are replaced by the tint.
        if (tint) {
            setColor(*tint);
            cairo_mask_surface(cr_, s, 0, 0);
        } else {
            cairo_set_source_surface(cr_, s, 0, 0);
            cairo_paint(cr_);
        }
        // Also drops the context's use of the surface as its source, before the surface and then
        // the pixels go away.
        cairo_restore(cr_);
        cairo_surface_destroy(s);
    }

    cairo_t* cr_;
    UIKit::UITraitCollection traits_;
    // Plain pointers on both sides, valid only while the view tree stays as it was when indexed. A
    // painter is made anew for each drawing.
    std::unordered_map<const CALayer*, UIKit::UIView*> views_;
};

std::pair<int, int> pixelSize(const UIKit::UIView& view, const UIKitRenderOptions& options) {
    const CGSize s = view.bounds().size;
    auto px = [&](double v) {
        // The tiny subtraction absorbs rounding errors: 100.0000000001 stays 100 pixels instead of
        // 101, while 100.4 still becomes 101. Zero sizes give 1 pixel, and so do infinite or
        // undefined ones.
        return std::isfinite(v) ? std::max(1, static_cast<int>(std::ceil(v * options.scale - 1e-9))) : 1;
    };
    return {px(s.width), px(s.height)};
}

void paintView(UIKit::UIView& view, cairo_t* cr, const UIKitRenderOptions& options) {
    // Layout comes first because the frames are read while drawing and layout may still add or
    // move subviews.
    view.layoutIfNeeded();
    // Everything after this is in points, and device sizes such as blur radii are derived from the
    // context's matrix.
    cairo_scale(cr, options.scale, options.scale);
    UIKit::UITraitCollection traits = UIKit::UITraitCollection::withUserInterfaceStyle(options.appearance);
    traits.displayScale = options.scale;
    // Without a background the surface stays as it was handed in.
    if (options.background) {
        const auto c = options.background->rgba(traits);
        cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
        cairo_paint(cr);
    }
    // The traits are also made current, so code that asks for the current traits while drawing
    // sees the same appearance as the painter. The index is built before the first layer is drawn.
    traits.performAsCurrent([&] {
        UIKitPainter painter(cr, traits);
        painter.index(view);
        painter.drawLayer(*view.layer(), true);
    });
}

}  // namespace

// Paints a UIKit view that sits inside declarative content onto the caller's context, with the
// view's top left corner at `origin`. Unlike `paintView` it adds no scaling, since the context
// already carries it, and it restores the context for the drawing that follows.
void detail::drawHostedUIView(cairo_t* cr, UIKit::UIView& view, CGPoint origin, ColorScheme scheme) {
    view.layoutIfNeeded();
    UIKit::UITraitCollection traits = UIKit::UITraitCollection::withUserInterfaceStyle(
        scheme == ColorScheme::dark ? UIKit::UIUserInterfaceStyle::dark : UIKit::UIUserInterfaceStyle::light);
    // The scale is read from the context, so the view's traits match the picture it is drawn into.
    traits.displayScale = detail::deviceScaleOf(cr);
    cairo_save(cr);
    cairo_translate(cr, origin.x, origin.y);
    traits.performAsCurrent([&] {
        UIKitPainter painter(cr, traits);
        painter.index(view);
        painter.drawLayer(*view.layer(), true);
    });
    cairo_restore(cr);
}

// The size is taken from the view's bounds before `paintView` lays it out, so the caller has to
// give the view its size beforehand.
UIKit::UIImagePixels renderToPixels(UIKit::UIView& view, const UIKitRenderOptions& options) {
    const auto [w, h] = pixelSize(view, options);
    return detail::paintToPixels(w, h, [&](cairo_t* cr) { paintView(view, cr, options); });
}

void renderToFile(UIKit::UIView& view, const std::filesystem::path& path, ImageFormat format,
                  const UIKitRenderOptions& options) {
    // The same size and the same painting as for pixels; only the target differs. With a target
    // that is not an image surface, materials lose their blur and keep the tint.
    const auto [w, h] = pixelSize(view, options);
    detail::paintToFile(path, format, w, h, [&](cairo_t* cr) { paintView(view, cr, options); });
}

}  // namespace DeclarativeUI
