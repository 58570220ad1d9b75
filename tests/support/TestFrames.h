/*
 * Test frames and contexts that report what drawing and mouse handling did. ColourFrame paints
 * just the area it is asked to draw and logs every mouse call it gets. RecordingContext keeps each
 * drawing call as a name with up to four integers and a text in one ordered list, which Named
 * filters by name. CountingOverlay bumps a caller-owned counter when it is destroyed.
 */
#pragma once
// Small frames and a recording context for frame tests.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/gui/Frame.h"
#include "framework/gui/FrameOverlay.h"
#include "framework/gui/WinContext.h"

// Fills its area with one colour and counts its draws and mouse calls.
class ColourFrame : public Frame {
public:
    ColourFrame(Frame* parent, int x, int y, int w, int h, HVWCanvas::ColorSpec colour, unsigned flags = 0, int id = 0)
        : Frame(parent, x, y, w, h, flags, id), mColour(colour) {}

    // Fills the area passed in, not the frame's own bounds, so a draw of part of the frame shows
    // up in lastArea and in the fill.
    void Draw(DrawContext* context, const Rect* area) override {
        ++draws;
        lastArea = *area;
        context->SetForeColor(mColour);
        context->FillRect(*area);
    }
    void HandleMouse(int code, Point local) override {
        handled.push_back(code);
        points.push_back(local);
        lastLocal = local;
        // Capture happens only on a press and only when captureOnPress is set; other codes are
        // only recorded.
        if (code == kMouseDown && captureOnPress) CaptureMouse();
    }

    HVWCanvas::ColorSpec mColour;
    int draws = 0;
    Rect lastArea{};
    std::vector<int> handled;
    std::vector<Point> points;
    Point lastLocal{};
    bool captureOnPress = false;
};

// Records the text and picture calls that a frame's Draw makes. Every character is 5
// pixels wide; nothing is painted.
class RecordingContext : public WinContext {
public:
    // The meaning of a to d depends on the call: x and y for points, red, green and blue for
    // colours (after the font for SetFont), and left, top, right, bottom for rectangles.
    struct Call {
        std::string what;
        std::int32_t a = 0, b = 0, c = 0, d = 0;
        std::string text = {};
    };

    // Always reports a 1000 by 1000 area from the origin, whatever is drawn.
    Rect* GetBounds(Rect* out) override {
        *out = Rect{0, 0, 1000, 1000};
        return out;
    }
    void MoveTo(const Point& p) override { calls.push_back({"MoveTo", p.x, p.y}); }
    void LineTo(const Point& p) override { calls.push_back({"LineTo", p.x, p.y}); }
    void SetFont(std::int32_t font, const HVWCanvas::ColorSpec& colour) override {
        calls.push_back({"SetFont", font, colour.red, colour.green, colour.blue});
    }
    void SetForeColor(const HVWCanvas::ColorSpec& colour) override {
        calls.push_back({"SetForeColor", colour.red, colour.green, colour.blue});
    }
    void DrawString(const char* text) override { calls.push_back({"DrawString", 0, 0, 0, 0, text}); }
    void DrawStringInRect(const char* text, const Rect& r) override {
        calls.push_back({"DrawStringInRect", r.left, r.top, r.right, r.bottom, text});
    }
    std::int32_t StringWidth(const char* text) override {
        // Five pixels per byte of the text, for example "Gain" gives 20; nothing is measured
        // against a real font.
        return static_cast<std::int32_t>(std::string(text).size()) * 5;
    }
    void DrawBitmapResource(std::uint16_t id, const Rect& r) override {
        // The resource id goes into the text field as decimal digits so it can be compared as a
        // string.
        calls.push_back({"Bitmap", r.left, r.top, r.right, r.bottom, std::to_string(id)});
    }
    void FillRect(const Rect& r) override { calls.push_back({"FillRect", r.left, r.top, r.right, r.bottom}); }
    void CopyBits(DrawContext*, const Rect& s, const Point& d, bool) override {
        // The destination point is stored as "x,y" in text, and the source rectangle goes in a to
        // d; the target context is not recorded.
        calls.push_back(
            {"CopyBits", s.left, s.top, s.right, s.bottom, std::to_string(d.x) + "," + std::to_string(d.y)});
    }

    // The calls named what, in order.
    std::vector<Call> Named(const std::string& what) const {
        // Returns copies in recording order; an unknown name gives an empty list.
        std::vector<Call> out;
        for (const Call& call : calls) {
            if (call.what == what) out.push_back(call);
        }
        return out;
    }

    std::vector<Call> calls;
};

// An overlay that owns heap memory: only a virtual destructor frees it.
class CountingOverlay : public FrameOverlay {
public:
    explicit CountingOverlay(int* destroyed) : mDestroyed(destroyed), mName("counting overlay with heap text") {}
    // The counter behind mDestroyed must outlive the overlay, because the destructor writes
    // through that pointer.
    ~CountingOverlay() override { ++*mDestroyed; }
    void Draw(Frame*, DrawContext*, const Rect*) override { ++draws; }
    void GetColor(HVWCanvas::ColorSpec& out) override { out = HVWCanvas::ColorSpec{}; }
    int draws = 0;

private:
    int* mDestroyed;
    std::string mName;
};
