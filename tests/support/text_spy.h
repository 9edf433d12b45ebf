// A text service that counts what is asked of it and passes every call on
// to the back ends' own; installed for its lifetime.
#pragma once
#include "backend/ttf/ttf_text.h"

namespace testing_support {

class TextSpy : public rt::TextService {
public:
    TextSpy() { rt::install_text_service(*this); }
    ~TextSpy() override { rt::install_text_service(rt::ttf_text()); }
    TextSpy(const TextSpy&) = delete;
    TextSpy& operator=(const TextSpy&) = delete;

    int fit_calls = 0;
    size_t fit_bytes = 0;  // bytes of text handed to fit, in all
    size_t render_bytes = 0;

    std::string face_path() override { return real().face_path(); }
    bool covers(std::u32string_view chars) override { return real().covers(chars); }
    int line_height(const rt::TextStyle& st) override { return real().line_height(st); }
    rt::TextExtent measure(const std::string& s, const rt::TextStyle& st) override { return real().measure(s, st); }
    size_t fit(const std::string& s, const rt::TextStyle& st, int width) override {
        ++fit_calls;
        fit_bytes += s.size();
        return real().fit(s, st, width);
    }
    rt::GlyphMask render(const std::string& s, const rt::TextStyle& st) override {
        render_bytes += s.size();
        return real().render(s, st);
    }

private:
    static rt::TextService& real() { return rt::ttf_text(); }
};

}  // namespace testing_support
