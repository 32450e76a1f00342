#pragma once

// A bar that fills as a value grows towards a maximum, with a label and a text above it.

#include "platform/interface/View.h"

#include <string>

class BStatusBar : public BView
{
public:
    BStatusBar(BRect frame, const char* name, const char* label = nullptr,
               const char* trailingLabel = nullptr);
    explicit BStatusBar(BMessage* archive);
    ~BStatusBar() override;

    static BArchivable* Instantiate(BMessage* archive);
    // The view's fields, then "_label", "_tlabel", "_text", "_ttext", "_val", "_max",
    // "_high" and "_bcolor".
    status_t Archive(BMessage* into, bool deep = true) const override;

    // Adds delta to the value, kept between 0 and the maximum; texts given replace the old.
    void Update(float delta, const char* text = nullptr, const char* trailingText = nullptr);
    // Sets the value itself.
    void SetTo(float value, const char* text = nullptr, const char* trailingText = nullptr);
    void Reset(const char* label = nullptr, const char* trailingLabel = nullptr);
    float CurrentValue() const;
    void SetMaxValue(float max);
    float MaxValue() const;
    void SetBarColor(rgb_color color);
    rgb_color BarColor() const;
    void SetBarHeight(float height);
    float BarHeight() const;
    void SetText(const char* text);
    void SetTrailingText(const char* text);
    const char* Label() const { return mLabel.c_str(); }
    const char* TrailingLabel() const { return mTrailingLabel.c_str(); }
    const char* Text() const { return mText.c_str(); }
    const char* TrailingText() const { return mTrailingText.c_str(); }

protected:
    void paint(WidgetPainter& painter, const BRect& frame) override;

private:
    std::string mLabel;
    std::string mTrailingLabel;
    std::string mText;
    std::string mTrailingText;
    float mValue = 0;
    float mMax = 100;
    float mBarHeight = 16;
    rgb_color mBarColor = make_color(50, 150, 255);
};
