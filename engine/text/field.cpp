/*
 * Puts a block of text on the display list. The constructor and setters pass size, format and text
 * to the owned block; render() asks the block for its quads and hands them one by one to the
 * render context. The property table extends the display object's own, and its setters go through
 * the field's setters, so a change made by property takes the same path as a direct call.
 */
#include "engine/text/text.hpp"

namespace eng::text {

TextField::TextField(double width, double height, std::string text, const TextFormat& format) {
    _block.setWidth(width);
    _block.setHeight(height);
    _block.setFormat(format);
    _block.setText(std::move(text));
}

void TextField::render(display::RenderContext& ctx) const {
    for (const render::Quad& q : _block.quads()) {
        const std::array<core::Point, 4> corners = {
            core::Point{q.v[0].x, q.v[0].y}, core::Point{q.v[1].x, q.v[1].y}, core::Point{q.v[2].x, q.v[2].y},
            core::Point{q.v[3].x, q.v[3].y}};
        const std::array<core::Point, 4> uv = {
            core::Point{q.v[0].u, q.v[0].v}, core::Point{q.v[1].u, q.v[1].v}, core::Point{q.v[2].u, q.v[2].v},
            core::Point{q.v[3].u, q.v[3].v}};
        // Vertex 0 gives the colour of the whole quad: r 0x12, g 0x34, b 0x56 pack to 0x123456.
        const std::uint32_t rgb = (std::uint32_t{q.v[0].r} << 16) | (std::uint32_t{q.v[0].g} << 8) | q.v[0].b;
        ctx.drawQuad(corners, {rgb, rgb, rgb, rgb}, 1.0, q.texture, &uv);
    }
}

const display::PropertyTable& TextField::textFieldProperties() {
    // Built once, on the first call. The accessors downcast unchecked, so the object passed in
    // must be a TextField.
    static const display::PropertyTable table(
        &display::DisplayObject::displayObjectProperties(),
        {
            {"width", core::PropertyKind::Number,
             [](const display::DisplayObject& o) { return static_cast<const TextField&>(o).boxWidth(); },
             [](display::DisplayObject& o, double v) { static_cast<TextField&>(o).setWidth(v); }},
            {"height", core::PropertyKind::Number,
             [](const display::DisplayObject& o) { return static_cast<const TextField&>(o).boxHeight(); },
             [](display::DisplayObject& o, double v) { static_cast<TextField&>(o).setHeight(v); }},
            {"color", core::PropertyKind::Color,
             [](const display::DisplayObject& o) {
                 return static_cast<double>(static_cast<const TextField&>(o).format().color);
             },
             [](display::DisplayObject& o, double v) {
                 auto& f = static_cast<TextField&>(o);
                 TextFormat fmt = f.format();
                 // The mask keeps the low 24 bits, so 0xFF123456 is stored as 0x123456.
                 fmt.color = static_cast<std::uint32_t>(v) & 0xFFFFFF;
                 f.setFormat(fmt);
             }},
        });
    return table;
}

const display::PropertyTable& TextField::propertyTable() const {
    return textFieldProperties();
}

}  // namespace eng::text
