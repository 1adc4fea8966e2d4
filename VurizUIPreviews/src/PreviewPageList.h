// The list of the kit's page files, in the order the catalogue lists their pages (the catalogue's
// own demo pages follow them). Each file defines the function named here after it, which registers
// the file's pages in the file's order. A new page file gets a line here, or its function does not
// compile; a page file missing from this list fails the previews' tests.
#pragma once

#define VURIZ_PREVIEW_PAGE_FILES(X)               \
    X(UIKitViewsDebugPreview)                     \
    X(VectorAnimationDebugPreview)                \
    X(VoiceActionButtonDebugPreview)              \
    X(VoiceControlsDebugPreview)                  \
    X(UIKitControlsDebugPreview)                  \
    X(DecoratedTextStyledLineDebugPreview)        \
    X(MarkdownTextDebugPreview)                   \
    X(RadioButtonDebugPreviews)                   \
    X(TintToggleStyleDebugPreview)                \
    X(TooltipViewDebugPreviews)                   \
    X(TooltipViewPreviewDebugPreview)             \
    X(ProgressDebugPreview)                       \
    X(AnnouncementSheetDebugPreview)              \
    X(SheetsDebugPreview)                         \
    X(TagDebugPreviews)                           \
    X(DecoratedTextDebugPreview)                  \
    X(MessageModalsDebugPreview)                  \
    X(CardsAndBackdropsDebugPreview)              \
    X(AttentionAnimationsDebugPreview)            \
    X(PagePickerDebugPreview)                     \
    X(VurizInputFieldDebugPreviews)               \
    X(VurizInputFieldPreviewDebugPreview)         \
    X(SizingLayoutsDebugPreview)                  \
    X(VurizListDebugPreview)                      \
    X(LoaderDebugPreview)                         \
    X(LoadingOverlayDebugPreview)                 \
    X(PlaceholderDebugPreview)                    \
    X(DebugToolsDebugPreview)                     \
    X(SheetAccessibilityIdentifiersDebugPreviews) \
    X(TextEffectsDebugPreview)                    \
    X(EmptyStateDebugPreview)                     \
    X(GeneralEmptyStateDebugPreview)              \
    X(RobotHoldingCardDebugPreview)               \
    X(ImageViewDebugPreview)                      \
    X(AudioActivityViewDebugPreview)              \
    X(DotsLoadingIndicatorDebugPreview)           \
    X(AlertsDebugPreview)                         \
    X(VIZAlertControllerDebugPreview)             \
    X(BadgeDebugPreviews)                         \
    X(ButtonStylesDebugPreview)                   \
    X(FilterChipDebugPreviews)                    \
    X(ControlAccessibilityIdentifiersDebugPreviews)

namespace VurizUIPreviews::pages {

#define VURIZ_DECLARE_PREVIEW_PAGE_FILE(stem) void stem();
VURIZ_PREVIEW_PAGE_FILES(VURIZ_DECLARE_PREVIEW_PAGE_FILE)
#undef VURIZ_DECLARE_PREVIEW_PAGE_FILE

}  // namespace VurizUIPreviews::pages
