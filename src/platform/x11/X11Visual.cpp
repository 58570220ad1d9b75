/*
 * Picks a window's visual in one walk over every allowed depth and its visuals. It skips those
 * that are not true colour, whose depth lacks 32-bit pixmaps, or whose masks fail
 * X11PixelFormat::IsUsable. Among the rest the root visual wins, then the first of depth 24, then
 * the first found.
 */
#include "platform/x11/X11Visual.h"

#include "platform/x11/X11PixelFormat.h"

namespace Platform {

namespace {

bool HasThirtyTwoBitPixels(const xcb_setup_t& setup, std::uint8_t depth) {
    for (xcb_format_iterator_t formats = xcb_setup_pixmap_formats_iterator(&setup); formats.rem > 0;
         xcb_format_next(&formats)) {
        // The first pixmap format listed for the depth decides; a depth with none listed is not
        // usable.
        if (formats.data->depth == depth) return formats.data->bits_per_pixel == 32;
    }
    return false;
}

bool IsUsable(const xcb_setup_t& setup, std::uint8_t depth, const xcb_visualtype_t& visual) {
    return visual._class == XCB_VISUAL_CLASS_TRUE_COLOR && HasThirtyTwoBitPixels(setup, depth) &&
           X11PixelFormat::IsUsable(visual.red_mask, visual.green_mask, visual.blue_mask);
}

X11VisualChoice ChoiceOf(std::uint8_t depth, const xcb_visualtype_t& visual) {
    return X11VisualChoice{visual.visual_id, depth, visual.red_mask, visual.green_mask, visual.blue_mask};
}

}  // namespace

std::optional<X11VisualChoice> ChooseX11Visual(const xcb_setup_t& setup, const xcb_screen_t& screen) {
    std::optional<X11VisualChoice> root;
    std::optional<X11VisualChoice> depth24;
    std::optional<X11VisualChoice> any;
    for (xcb_depth_iterator_t depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem > 0;
         xcb_depth_next(&depths)) {
        const std::uint8_t depth = depths.data->depth;
        for (xcb_visualtype_iterator_t visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0;
             xcb_visualtype_next(&visuals)) {
            const xcb_visualtype_t& visual = *visuals.data;
            if (!IsUsable(setup, depth, visual)) continue;
            // The root visual is kept only when it passed the checks above, so an unusable root
            // falls back to depth 24.
            if (visual.visual_id == screen.root_visual) root = ChoiceOf(depth, visual);
            if (depth == 24 && !depth24) depth24 = ChoiceOf(depth, visual);
            if (!any) any = ChoiceOf(depth, visual);
        }
    }
    if (root) return root;
    if (depth24) return depth24;
    return any;
}

}  // namespace Platform
