/*
 * Turns a skin description, a palette with a few shape numbers, into a finished skin: named
 * colours, properties and thirteen groups of elements whose images are drawn here. BuildSkin makes
 * a Builder, whose Build runs one method per group; these add elements through shared shape
 * helpers, which hand a drawing callback to Strip, and Strip lays out one frame per image and
 * state. Look derives the faces and text colours of the states from the palette. PoorContrast goes
 * the other way: it reads a finished skin back, finds elements and colours by name and measures
 * texts against the pixels under them, so it relies on Strip's frame order and on the names given
 * here.
 */
#include "tools/skingen/Catalogue.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>

namespace skingen {

namespace {

// Sets of states, one bit each. A set fixes how many frames Strip draws for an image and where
// each state's frame stands, so the set given to Strip and the one stored in the Image have to be
// the same.
constexpr States kNHPD = Bit(N) | Bit(H) | Bit(P) | Bit(D);
constexpr States kNHPDA = kNHPD | Bit(A);
constexpr States kNHP = Bit(N) | Bit(H) | Bit(P);
// The pair used for the window's frames and captions: these have no frame for N, so a callback
// drawing them only has to tell AD from A.
constexpr States kActive = Bit(A) | Bit(AD);
constexpr States kCaptionButton = Bit(N) | Bit(H) | Bit(P) | Bit(AD);
// Six frames for the selected links of the bars; with C, HC and CP drawn as their own faces, a
// checked link can still show that it is hot or pressed.
constexpr States kSelection = Bit(N) | Bit(H) | Bit(P) | Bit(C) | Bit(HC) | Bit(CP);

const Rgba kWhite{255, 255, 255, 255};
const Rgba kClear{0, 0, 0, 0};

// A disabled text as it reads on the backgrounds it is drawn on: kept where it reaches 3.2:1 on
// each, else moved towards black or white, whichever reads better on them, until it does.
Rgba ReadableDisabledText(Rgba text, std::initializer_list<Rgba> backgrounds) {
  // The ratio the result is meant to reach on the background where it reads worst, not on average.
  constexpr double kLeast = 3.2;
  const Rgba black{0, 0, 0, 255};
  // The lowest contrast of a colour over the backgrounds. The start of 100 lies above any real
  // contrast ratio, so the first background replaces it; with an empty list it stays 100 and the
  // text is returned as it came.
  auto least = [&](Rgba c) {
    double lowest = 100;
    for (Rgba b : backgrounds) lowest = std::min(lowest, Contrast(c, b));
    return lowest;
  };
  // The direction is chosen once, by which end reads better on its own worst background; a tie
  // goes to black.
  const Rgba target = least(kWhite) > least(black) ? kWhite : black;
  Rgba out = text;
  // Each step mixes from the original text, not from the last result, so the steps are even: step
  // 5 is a quarter of the way and step 20 is the target itself. The loop ends there even if black
  // or white falls short of the ratio, so the result is the best that can be had and not a
  // guarantee.
  for (int step = 1; step <= 20 && least(out) < kLeast; ++step) out = Mix(text, target, step / 20.0);
  return out;
}

// Draws one frame: into a raster of the frame's size, for an image index and a state.
using FrameFn = std::function<void(Raster&, int image, State state)>;

// A strip of images x states frames along the layout axis, in the order the engine reads it.
Raster Strip(int fw, int fh, int images, States states, Layout layout, const FrameFn& draw) {
  // The states of the set in rising order of their enum values. FaceContrast counts them the same
  // way, so this order can't change in one place alone.
  std::vector<State> list;
  for (int s = 0; s <= CP; ++s)
    if (states & (1u << s)) list.push_back(static_cast<State>(s));
  // Four images in four states, as for the scroll buttons, make 16 frames; at 17 by 17 pixels and
  // laid out horizontally that is a strip 272 wide and 17 high.
  int n = images * static_cast<int>(list.size());
  Raster strip(layout == Layout::Horizontal ? fw * n : fw, layout == Layout::Vertical ? fh * n : fh);
  int k = 0;
  for (int image = 0; image < images; ++image)
    for (State s : list) {
      // Each frame starts as a raster of its own, so a callback draws from 0, 0 and cannot spill
      // into its neighbour; what it leaves undrawn stays clear in the strip.
      Raster frame(fw, fh);
      draw(frame, image, s);
      strip.Put(frame, layout == Layout::Horizontal ? k * fw : 0, layout == Layout::Vertical ? k * fh : 0);
      // k runs on over images and states, states innermost: a frame stands at image * number of
      // states + position of its state in the list.
      ++k;
    }
  return strip;
}

Rect Uniform(int v) { return {v, v, v, v}; }

// The look of one skin: faces for the states, and the glyphs.
class Look {
 public:
  // Keeps references to the description and its palette and copies neither, so the description has
  // to outlive the Look.
  explicit Look(const Description& d) : d_(d), p_(d.palette) {}

  // What DrawFace needs for one state: the two ends of a vertical gradient, the outline, and the
  // strength of the light line under the top edge, where 0 means no line.
  struct Face {
    Rgba top, bottom, border;
    double highlight;
  };

  // The gradient number spreads the face colours out from their middle. With a light of 240, a
  // dark of 200 and a gradient of 0.5, the middle is 220, the top 230 and the bottom 210; at 0 the
  // face is flat, at 1 it runs from the full light to the full dark.
  Rgba Mid() const { return Mix(p_.faceLight, p_.faceDark, 0.5); }
  Rgba Top() const { return Mix(Mid(), p_.faceLight, d_.gradient); }
  Rgba Bottom() const { return Mix(Mid(), p_.faceDark, d_.gradient); }

  // The face of a button-like element in a state; tint mixes in the accent (checked, selected).
  Face ButtonFace(State s, double tint = 0) const {
    // The tint goes in first, so the changes for the state below work on the tinted face and a
    // checked element still differs when it is hot, pressed or disabled.
    Face f{Mix(Top(), p_.accent, tint), Mix(Bottom(), p_.accent, tint), p_.border, d_.highlight};
    switch (s) {
      case H:
      case HC:
        // Lightened before the accent is mixed in, so that the accent itself isn't washed out by
        // the lightening.
        f.top = Mix(Lighten(f.top, d_.hotLighten), p_.accent, d_.hotTint);
        f.bottom = Mix(Lighten(f.bottom, d_.hotLighten), p_.accent, d_.hotTint);
        f.border = p_.accent;
        break;
      case P:
      case CP:
        // The gradient is turned over: the new top comes from the old bottom and the new bottom
        // from the old top, which makes the face look sunk. The braces are evaluated in full
        // before the assignment, so both read the old values. The highlight is 0, as a sunk face
        // catches no light on its upper edge.
        f = {Mix(Darken(f.bottom, d_.pressedDarken), p_.accent, 0.8 * d_.hotTint),
             Mix(Darken(f.top, d_.pressedDarken), p_.accent, 0.8 * d_.hotTint),
             Darken(p_.border, 0.15), 0};
        break;
      case D:
      case AD:
        // Faded in two steps: most of the colour is taken out, then the face moves 40 per cent
        // towards the window. DisabledText measures its colour against this very face, so it
        // follows when these numbers change.
        f.top = Mix(Desaturate(f.top, 0.8), p_.window, 0.4), f.bottom = Mix(Desaturate(f.bottom, 0.8), p_.window, 0.4);
        f.border = Mix(p_.border, p_.window, 0.5), f.highlight = 0;
        break;
      // Differs from the normal face in its outline alone, so a text that reads on N reads on this
      // one too.
      case A: f.border = p_.accent; break;
      case C: f.border = Mix(p_.border, p_.accent, 0.5); break;
      default: break;
    }
    return f;
  }

  // A rounded face filling the frame, optionally with some corners square (for tabs).
  void DrawFace(Raster& r, const Face& f, double radius, bool openBottom = false) const {
    // An open bottom is had by drawing the shape taller than the raster: its lower corners and
    // lower outline fall outside the frame, and the sides run straight off its edge. With a radius
    // of 3, a frame 22 high gets a shape 26 high.
    double w = r.Width(), h = r.Height() + (openBottom ? radius + 1 : 0);
    FillRoundRect(r, 0, 0, w, h, radius, f.top, f.bottom);
    StrokeRoundRect(r, 0, 0, w, h, radius, 1, f.border);
    // One light row just inside the outline, held in from both ends by half the radius so that it
    // doesn't cross the rounded corners. The strength is scaled to an alpha: 0.5 gives 80. Frames
    // of four rows or fewer go without it, as it would take up too much of the face.
    if (f.highlight > 0 && r.Height() > 4)
      r.FillShape(
          1 + radius * 0.5, 1, w - 1 - radius * 0.5, 2, [&](double x, double) { return x > 1 + radius * 0.5 && x < w - 1 - radius * 0.5; },
          [&](int, int) { return WithAlpha(kWhite, static_cast<std::uint8_t>(std::lround(f.highlight * 160))); });
  }
  void Button(Raster& r, State s, double tint = 0) const { DrawFace(r, ButtonFace(s, tint), d_.radius); }

  // An opaque square face: gradient, 1-pixel border on the sides asked for.
  void Flat(Raster& r, Rgba top, Rgba bottom, Rgba border, bool l, bool t, bool rt, bool b) const {
    // Dividing by the height less one puts the exact top colour in the first row and the exact
    // bottom colour in the last; a raster one row high would divide by zero and takes the top
    // colour instead.
    for (int y = 0; y < r.Height(); ++y)
      r.Fill(0, y, r.Width(), y + 1, Mix(top, bottom, r.Height() > 1 ? static_cast<double>(y) / (r.Height() - 1) : 0));
    // The sides are painted over the gradient, so a border replaces the outermost row or column
    // and doesn't add to the size.
    if (l) r.Fill(0, 0, 1, r.Height(), border);
    if (t) r.Fill(0, 0, r.Width(), 1, border);
    if (rt) r.Fill(r.Width() - 1, 0, r.Width(), r.Height(), border);
    if (b) r.Fill(0, r.Height() - 1, r.Width(), r.Height(), border);
  }

  // The disabled text of the window surface and of disabled buttons, tabs and bar items: the
  // palette's colour may be chosen against the window alone, and a disabled face is lighter or
  // darker than the window (2.4:1 under Blue before this).
  Rgba DisabledText() const {
    // Both ends of the disabled face's gradient are given beside the window, because a text may
    // lie over any part of it and one end alone could hide a poor spot at the other.
    const Face f = ButtonFace(D);
    return ReadableDisabledText(p_.disabledText, {p_.window, f.top, f.bottom});
  }
  // Glyphs differ by colour for D and AD alone; this is why most glyph strips here need no frames
  // for hot or pressed. The AD colour is made from the caption's own text and background, since
  // its marks lie on a caption and not on a face.
  Rgba GlyphColor(State s) const {
    if (s == D) return DisabledText();
    if (s == AD) return Mix(CaptionText(), p_.caption, 0.45);
    return p_.text;
  }
  // The box of a check box or radio button: the content colour, tinted when hot or pressed.
  Rgba BoxColor(State s) const {
    switch (s) {
      case D: return Mix(p_.content, p_.window, 0.5);
      case H: return Mix(p_.content, p_.accent, 0.25);
      case P: return Mix(p_.content, p_.selection, 0.35);
      default: return p_.content;
    }
  }
  // A palette may leave the caption and content texts out; the general text colour then stands in.
  // Drawing code goes through these two and doesn't read the optional fields itself.
  Rgba CaptionText() const { return p_.captionText.value_or(p_.text); }
  Rgba ContentText() const { return p_.contentText.value_or(p_.text); }

  const Description& d_;
  const Palette& p_;
};

// Glyphs, centred in their frame. Arrows: 0 up, 1 down, 2 left, 3 right.
void Arrow(Raster& r, int dir, Rgba c, double size) {
  // The base is 2 * size across and the tip lies on the centre line. With size 3 pointing up in a
  // 9 by 9 frame, the base runs from 1.5 to 7.5 at height 5.75 and the tip is at 4.5, 2.5. The
  // added halves make the small triangle a pixel deeper, so that it doesn't look flat.
  double cx = r.Width() / 2.0, cy = r.Height() / 2.0, a = size, b = size / 2;
  std::vector<Point> t;
  switch (dir) {
    case 0: t = {{cx - a, cy + b / 2 + 0.5}, {cx + a, cy + b / 2 + 0.5}, {cx, cy - b - 0.5}}; break;
    case 1: t = {{cx - a, cy - b / 2 - 0.5}, {cx + a, cy - b / 2 - 0.5}, {cx, cy + b + 0.5}}; break;
    case 2: t = {{cx + b / 2 + 0.5, cy - a}, {cx + b / 2 + 0.5, cy + a}, {cx - b - 0.5, cy}}; break;
    // Also taken for a direction outside 0 to 2, so a caller with a special value, such as the -1
    // of the tab buttons, has to sort it out first.
    default: t = {{cx - b / 2 - 0.5, cy - a}, {cx - b / 2 - 0.5, cy + a}, {cx + b + 0.5, cy}}; break;
  }
  FillPolygon(r, t, c);
}

void Cross(Raster& r, Rgba c, double half, double thick) {
  double cx = r.Width() / 2.0, cy = r.Height() / 2.0;
  StrokeLine(r, {cx - half, cy - half}, {cx + half, cy + half}, thick, c);
  StrokeLine(r, {cx - half, cy + half}, {cx + half, cy - half}, thick, c);
}

// Integer halves find the middle pixel, so the sign is symmetrical in frames of odd size: in a 9
// by 9 frame with half 2 the bar covers pixels 2 to 6 around pixel 4.
void PlusMinus(Raster& r, bool plus, Rgba c, int half) {
  int cx = r.Width() / 2, cy = r.Height() / 2;
  r.BlendRect(cx - half, cy, cx + half + 1, cy + 1, c);
  if (plus) r.BlendRect(cx, cy - half, cx + 1, cy + half + 1, c);
}

// The points are fractions of the raster, so the tick grows with the frame; to get a smaller tick
// in a large frame, draw it on a smaller raster, as PopupMenuCheck does. The strokes overlap a
// little at the bottom so that no gap shows at the bend.
void CheckMark(Raster& r, Rgba c) {
  double w = r.Width(), h = r.Height();
  StrokeLine(r, {w * 0.22, h * 0.52}, {w * 0.42, h * 0.72}, 1.8, c);
  StrokeLine(r, {w * 0.40, h * 0.72}, {w * 0.78, h * 0.28}, 1.8, c);
}

// Caption-button marks: 1 help, 2 minimize, 3 maximize, 4 restore, 5 close.
void CaptionMark(Raster& r, int kind, Rgba c) {
  // The marks are laid out on a grid of 8 by 8 pixels centred in the frame: a 12 by 12 frame
  // starts it at 2, a 10 by 10 frame at 1. Whole pixels keep the straight lines sharp at this
  // size.
  int w = r.Width(), h = r.Height(), x0 = (w - 8) / 2, y0 = (h - 8) / 2;
  switch (kind) {
    case 1:
      StrokeLine(r, {x0 + 2.0, y0 + 2.5}, {x0 + 4.0, y0 + 0.5}, 1.4, c);
      StrokeLine(r, {x0 + 4.0, y0 + 0.5}, {x0 + 6.0, y0 + 2.5}, 1.4, c);
      StrokeLine(r, {x0 + 6.0, y0 + 2.5}, {x0 + 4.0, y0 + 4.5}, 1.4, c);
      StrokeLine(r, {x0 + 4.0, y0 + 4.5}, {x0 + 4.0, y0 + 5.8}, 1.4, c);
      // The dot under the question mark reaches one row below the grid, so this mark needs a frame
      // of at least 10 rows to show whole.
      r.BlendRect(x0 + 3, y0 + 7, x0 + 5, y0 + 9, c);
      break;
    case 2: r.BlendRect(x0, y0 + 6, x0 + 8, y0 + 8, c); break;
    case 3:
      // A thick upper edge as a title bar, then the sides and the bottom. The pieces meet without
      // overlapping, so a translucent colour is blended once on each pixel and the corners don't
      // come out darker.
      r.BlendRect(x0, y0, x0 + 8, y0 + 2, c);
      r.BlendRect(x0, y0 + 2, x0 + 1, y0 + 8, c), r.BlendRect(x0 + 7, y0 + 2, x0 + 8, y0 + 8, c);
      r.BlendRect(x0 + 1, y0 + 7, x0 + 7, y0 + 8, c);
      break;
    case 4:
      // Two windows: the first line draws the visible part of the one behind, the next two the
      // whole of the one in front. Here too no pixel is covered twice.
      r.BlendRect(x0 + 2, y0, x0 + 8, y0 + 2, c), r.BlendRect(x0 + 7, y0 + 2, x0 + 8, y0 + 6, c);
      r.BlendRect(x0, y0 + 3, x0 + 6, y0 + 5, c), r.BlendRect(x0, y0 + 5, x0 + 1, y0 + 8, c);
      r.BlendRect(x0 + 5, y0 + 5, x0 + 6, y0 + 8, c), r.BlendRect(x0 + 1, y0 + 7, x0 + 5, y0 + 8, c);
      break;
    default: Cross(r, c, 3.6, 1.6); break;
  }
}

void Dots(Raster& r, Rgba dark, Rgba light, bool vertical) {
  // One dot every 4 pixels, starting at 3, as long as it fits with its light edge. A length of 22
  // gives five dots, at 3, 7, 11, 15 and 19; the light edge of the last ends on the last pixel.
  for (int k = 0; k * 4 + 2 < (vertical ? r.Height() : r.Width()) - 2; ++k) {
    int x = vertical ? r.Width() / 2 - 1 : 3 + k * 4, y = vertical ? 3 + k * 4 : r.Height() / 2 - 1;
    // The light square goes first, one pixel down and to the right, and the dark one covers most
    // of it; the rim left over makes the dot look raised. In the other order the light would eat
    // into the dot.
    r.BlendRect(x + 1, y + 1, x + 3, y + 3, light);
    r.BlendRect(x, y, x + 2, y + 2, dark);
  }
}

// Holds the skin while it is put together. The group methods add to skin_ through G and E, draw
// with look_ and take plain colours from p_; Build is the one entry, and it gives the skin away at
// its end, so a Builder serves for one skin.
class Builder {
 public:
  explicit Builder(const Description& d) : d_(d), look_(d), p_(d.palette) {}

  Skin Build();

 private:
  // Adds an empty group and returns it in place. Each group method calls this once, at its start,
  // and works through the reference until it returns, so no other group is added while the
  // reference is in use.
  Group& G(const std::string& name) {
    skin_.groups.push_back({name, {}, {}});
    return skin_.groups.back();
  }
  // Adds a named element and returns it in place for filling. Finish with one element before
  // adding the next to the same group: growing the list may move the elements and leave an older
  // reference dangling.
  Element& E(Group& g, const std::string& name) {
    g.elements.push_back({});
    g.elements.back().name = name;
    return g.elements.back();
  }
  // Takes the strip by value and moves it in, so a freshly drawn raster isn't copied. The stored
  // states and layout only describe the texture; nothing here checks that they match how Strip
  // drew it.
  static Image MakeImage(Raster texture, States states, Rect margins, Stretch stretch = Stretch::Stretch,
                         Layout layout = Layout::Horizontal) {
    Image i;
    i.texture = std::move(texture), i.states = states, i.margins = margins, i.stretch = stretch, i.layout = layout;
    return i;
  }
  Color Text() const { return ToColor(p_.text); }
  int Radius() const { return static_cast<int>(std::ceil(d_.radius)); }
  // The margin around a button-like face: the radius rounded up and two pixels more, which clears
  // the rounded corner and its outline. A radius of 2.5 gives 5; a square face still gets 3.
  int FaceMargin() const { return std::max(3, Radius() + 2); }

  // Shapes shared by many elements.
  Element& ButtonLike(Group& g, const std::string& name, int w, int h, States states, int images = 1,
                      double tint = 0) {
    // The callback ignores the image index, so several images are the same face repeated; what
    // tells them apart, such as the direction of a scroll arrow, comes from a glyph the caller
    // sets afterwards. Callers also replace the offsets where the default doesn't suit.
    Element& e = E(g, name);
    e.imageCount = images;
    e.image = MakeImage(Strip(w, h, images, states, Layout::Horizontal,
                              [&](Raster& r, int, State s) { look_.Button(r, s, tint); }),
                        states, Uniform(FaceMargin()));
    e.contentOffset = {4, 3, 4, 3};
    e.textColor = Text();
    return e;
  }
  // A glyph strip of images x {N, D} (or another set), drawn unscaled and centred.
  static Image GlyphStrip(int w, int h, int images, States states, const FrameFn& draw) {
    // No margins and no resizing, so a small mark keeps its pixels whatever the size of the
    // element it is drawn in.
    return MakeImage(Strip(w, h, images, states, Layout::Horizontal, draw), states, {}, Stretch::NoResize);
  }
  Element& Panel(Group& g, const std::string& name, Rgba fill, bool border = true, Rect offsets = Uniform(1)) {
    Element& e = E(g, name);
    // One flat frame serves any size. The border isn't in the texture: it is set on the element's
    // four borders, so the 8 by 8 fill stays plain.
    e.image = MakeImage(Strip(8, 8, 1, Bit(N), Layout::Horizontal,
                              [&](Raster& r, int, State) { r.Fill(0, 0, 8, 8, fill); }),
                        Bit(N), {});
    if (border)
      for (Border& b : e.borders) b.color = ToColor(p_.border);
    e.contentOffset = offsets;
    e.textColor = Text();
    return e;
  }
  // A bar's band: a gradient across it, a line on its far side.
  Element& Band(Group& g, const std::string& name, bool vertical, States states = Bit(N)) {
    Element& e = E(g, name);
    // The longer side lies across the bar, where the gradient runs and needs the steps; along the
    // bar the picture doesn't change.
    int w = vertical ? 20 : 16, h = vertical ? 16 : 20;
    e.image = MakeImage(Strip(w, h, 1, states, Layout::Horizontal,
                              [&](Raster& r, int, State s) {
                                Look::Face f = look_.ButtonFace(s == N ? N : H);
                                if (vertical) {
                                  // Flat can only shade from top to bottom, so a vertical bar
                                  // paints its gradient column by column: column 0 is the pure top
                                  // colour, column 19 the pure bottom colour. The last column is
                                  // then covered by the line on the far side.
                                  for (int x = 0; x < w; ++x)
                                    r.Fill(x, 0, x + 1, h, Mix(f.top, f.bottom, x / double(w - 1)));
                                  r.Fill(w - 1, 0, w, h, Mix(p_.border, f.bottom, 0.4));
                                } else {
                                  look_.Flat(r, f.top, f.bottom, Mix(p_.border, f.bottom, 0.4), false, false, false, true);
                                }
                              }),
                        states, Uniform(2));
    e.contentOffset = Uniform(2);
    e.textColor = Text();
    return e;
  }
  Element& Header(Group& g, const std::string& name, States states = kNHP) {
    Element& e = E(g, name);
    e.image = MakeImage(Strip(16, 20, 1, states, Layout::Horizontal,
                              [&](Raster& r, int, State s) {
                                // The state A keeps the normal face and is marked by a strip of
                                // accent two pixels high along the bottom. ButtonFace's own
                                // version would give it an accent outline, which would break the
                                // line shared with the headers beside it.
                                Look::Face f = look_.ButtonFace(s == A ? N : s);
                                look_.Flat(r, f.top, f.bottom, p_.border, false, false, true, true);
                                if (s == A) r.Fill(0, r.Height() - 2, r.Width(), r.Height(), p_.accent);
                              }),
                        states, {1, 1, 2, 2});
    e.contentOffset = {4, 2, 4, 2};
    e.textColor = Text();
    return e;
  }
  Element& Line(Group& g, const std::string& name, bool vertical, int thickness = 2) {
    Element& e = E(g, name);
    // The frame is as thick as the line and 8 long, since a line looks the same along its whole
    // length.
    int w = vertical ? thickness : 8, h = vertical ? 8 : thickness;
    e.image = MakeImage(Strip(w, h, 1, Bit(N), Layout::Horizontal,
                              [&](Raster& r, int, State) {
                                Rgba dark = Mix(p_.border, p_.window, 0.3), light = Lighten(p_.window, 0.6);
                                // A dark first pixel and light for the rest make an etched groove;
                                // at the default thickness of 2 that is one of each.
                                if (vertical) r.Fill(0, 0, 1, h, dark), r.Fill(1, 0, w, h, light);
                                else r.Fill(0, 0, w, 1, dark), r.Fill(0, 1, w, h, light);
                              }),
                        Bit(N), {});
    // The minimum size starts as the frame's own. Separators that need room around them raise it
    // afterwards and leave the picture as it is.
    e.minWidth = w, e.minHeight = h;
    return e;
  }
  // Elements of groups no console draws: a panel, a button, a header or a line, by name.
  void Shared(Group& g, const std::string& name) {
    // The first match wins, so the order of the tests matters. "ButtonGroupSeparator" also holds
    // "Button" but becomes a line, and "TabGroupLeftScrollButton" also holds "Tab" but becomes a
    // button. The search is for any part of the name and minds case: "TabPanel" holds "Tab" and so
    // becomes a header, not a panel.
    auto has = [&](const char* s) { return name.find(s) != std::string::npos; };
    if (has("Separator") || has("Line")) Line(g, name, has("Vert"));
    else if (has("Button") || has("Arrow") || has("Glyph") || has("Grip")) ButtonLike(g, name, 16, 16, kNHPD);
    else if (has("Header") || has("Caption") || has("Tab") || has("Label")) Header(g, name, kNHP | Bit(A));
    else Panel(g, name, Mix(p_.window, p_.content, 0.5));
  }

  void Bars();
  void Common();
  void Docking();
  void Editors();
  void Ribbon();
  void Form();
  void Grid();
  void PageControl();
  void Scheduler();
  void VerticalGrid();
  void NavBar();
  void NavPane();
  void PrintingSystem();
  Raster Icon(int size) const;

  const Description& d_;
  Look look_;
  const Palette& p_;
  Skin skin_;
};

Raster Builder::Icon(int size) const {
  Raster r(size, size);
  // The shapes are written for a size of 16 and scaled, so the same drawing serves the small and
  // the large icon. At 32, k is 2 and the body runs from 2 to 30.
  double k = size / 16.0;
  FillRoundRect(r, 1 * k, 1 * k, 15 * k, 15 * k, 2.5 * k, look_.Top(), look_.Bottom());
  // The outline is never thinner than one pixel: at 16 it would be 0.75 and blur, at 32 it is 1.5.
  StrokeRoundRect(r, 1 * k, 1 * k, 15 * k, 15 * k, 2.5 * k, std::max(1.0, k * 0.75), p_.border);
  FillRoundRect(r, 3 * k, 3 * k, 13 * k, 7 * k, 1 * k, p_.caption, p_.caption);
  FillCircle(r, 10.5 * k, 10.5 * k, 2.2 * k, p_.accent);
  return r;
}

void Builder::Bars() {
  Group& g = G("Bars");
  // Gives an element a text colour for its hot state; it is the normal text colour, as the bars
  // show a hot item by its face and not by its text.
  auto hot = [&](Element& e) { e.properties.push_back(Property::Col("TextColorHot", Text())); };
  hot(Band(g, "Bar", false));
  for (const char* n : {"BarCustomize", "BarCustomizeVertical", "MainMenuCustomize"}) {
    // The name alone decides the shape: the vertical form is wide and low, because it stands at
    // the end of a vertical bar, and its arrow points right instead of down.
    bool vertical = std::string(n).find("Vertical") != std::string::npos;
    int w = vertical ? 22 : 13, h = vertical ? 13 : 22;
    Element& e = E(g, n);
    e.image = MakeImage(Strip(w, h, 1, kNHP, Layout::Horizontal,
                              [&](Raster& r, int, State s) {
                                // At rest just the arrow is drawn, and the bar shows through
                                // around it; the face comes in once the button is hot or pressed.
                                if (s != N) look_.Button(r, s);
                                Arrow(r, vertical ? 3 : 1, p_.text, 2.5);
                              }),
                        kNHP, {}, Stretch::NoResize);
    e.minWidth = w, e.minHeight = h;
  }
  for (const char* n : {"BarDragGrip", "BarDragGripVertical", "MainMenuDrag"}) {
    bool vertical = std::string(n).find("Vertical") != std::string::npos;
    int w = vertical ? 22 : 7, h = vertical ? 7 : 22;
    Element& e = E(g, n);
    // Here the dots run across the bar, so the flag is turned over: the grip of a vertical bar is
    // 22 wide and 7 high and its dots lie in a row.
    e.image = MakeImage(Strip(w, h, 1, Bit(N), Layout::Horizontal,
                              [&](Raster& r, int, State) { Dots(r, p_.border, Lighten(p_.faceLight, 0.5), !vertical); }),
                        Bit(N), {2, 2, 2, 2}, Stretch::Tile);
    e.minWidth = w, e.minHeight = h;
  }
  const char* mdi[] = {"MDIButtonClose", "MDIButtonMinimize", "MDIButtonRestore"};
  for (int i = 0; i < 3; ++i) {
    Element& e = ButtonLike(g, mdi[i], 16, 14, kNHPD);
    // The kinds are CaptionMark's numbers: 5 close, 2 minimize, 4 restore, matching the order of
    // the names above. A new name needs its kind here, or it falls to the last choice.
    int kind = i == 0 ? 5 : i == 1 ? 2 : 4;
    e.glyph = GlyphStrip(10, 10, 1, Bit(N) | Bit(D), [&](Raster& r, int, State s) { CaptionMark(r, kind, look_.GlyphColor(s)); });
    e.contentOffset = Uniform(2);
  }
  Element& sep = Line(g, "BarSeparator", true);
  // Widens the space the separator takes from 2 to 6; its texture is still two pixels wide.
  sep.minWidth = 6;
  hot(Band(g, "BarVertical", true));
  Element& sepv = Line(g, "BarSeparatorVertical", false);
  sepv.minHeight = 6;
  hot(Panel(g, "Dock", p_.window, false, {}));
  Element& fb = Panel(g, "FloatBar", p_.faceLight, true, Uniform(2));
  // A floating bar has a caption of its own, so it takes the caption's colours, and the text has
  // to follow the background. Hot is applied last and still adds the general text colour for hot
  // items.
  fb.color = ToColor(p_.caption);
  fb.textColor = ToColor(look_.CaptionText());
  hot(fb);
  Header(g, "ItemSeparator", Bit(N));
  // A sunken ring with a clear centre: the bar shows through a panel.
  {
    Element& e = E(g, "LinkStatic");
    e.image = MakeImage(Strip(8, 8, 1, Bit(N), Layout::Horizontal,
                              [&](Raster& r, int, State) {
                                // Dark above and to the left, light below and to the right, which
                                // reads as sunk. The light edges are drawn last and so take the
                                // two corners they share with the dark ones.
                                r.Fill(0, 0, 8, 1, Mix(p_.border, p_.faceDark, 0.3));
                                r.Fill(0, 0, 1, 8, Mix(p_.border, p_.faceDark, 0.3));
                                r.Fill(0, 7, 8, 8, Lighten(p_.faceLight, 0.5));
                                r.Fill(7, 0, 8, 8, Lighten(p_.faceLight, 0.5));
                              }),
                        Bit(N), Uniform(1));
    e.contentOffset = {3, 1, 3, 1};
  }
  // The tint of 0.35 sets a selected link apart from an ordinary button even in its normal state.
  hot(ButtonLike(g, "LinkSelected", 16, 16, kSelection, 1, 0.35));
  hot(Band(g, "MainMenu", false));
  hot(ButtonLike(g, "MainMenuLinkSelected", 16, 16, kSelection, 1, 0.35));
  hot(Band(g, "MainMenuVertical", true));
  hot(Panel(g, "PopupMenu", p_.window, true, Uniform(1)));
  {
    Element& e = E(g, "PopupMenuCheck");
    e.imageCount = 2;
    e.image = MakeImage(Strip(20, 20, 2, Bit(N), Layout::Horizontal,
                              [&](Raster& r, int image, State) {
                                // Two images: 0 is the tick, 1 the checked face on which a menu
                                // shows an item's own picture.
                                if (image == 1) {
                                  look_.Button(r, C, 0.35);
                                } else {
                                  // The tick is drawn on a 12 by 12 raster and set down at 4, 4,
                                  // the middle of the 20 by 20 frame; drawn straight into the
                                  // frame it would scale up and fill it.
                                  Raster m(12, 12);
                                  CheckMark(m, p_.text);
                                  r.Put(m, 4, 4);
                                }
                              }),
                        Bit(N), Uniform(FaceMargin()));
  }
  {
    Element& e = E(g, "PopupMenuExpandButton");
    e.image = MakeImage(Strip(16, 12, 1, Bit(N), Layout::Horizontal,
                              [&](Raster& r, int, State) {
                                Arrow(r, 1, p_.text, 3);
                              }),
                        Bit(N), {}, Stretch::NoResize);
    e.minHeight = 12;
  }
  ButtonLike(g, "PopupMenuLinkSelected", 16, 16, kNHPD, 1, 0.35);
  Element& ps = Line(g, "PopupMenuSeparator", false);
  ps.minHeight = 3;
  Band(g, "PopupMenuSideStrip", true);
  {
    Element& e = Band(g, "PopupMenuSideStripNonRecent", true);
    // The same band as the ordinary side strip; the darker element colour is what sets it apart.
    e.color = ToColor(p_.faceDark);
  }
  ButtonLike(g, "PopupMenuDropDownButtonLabel", 16, 16, kNHPD, 1, 0.35);
  {
    Element& e = ButtonLike(g, "PopupMenuDropDownButtonArrow", 16, 16, kNHPD, 1, 0.35);
    e.glyph = GlyphStrip(9, 9, 1, Bit(N) | Bit(D), [&](Raster& r, int, State s) { Arrow(r, 3, look_.GlyphColor(s), 3); });
  }
  {
    // The status bar: its top offset is its top border.
    Element& e = E(g, "StatusBar");
    e.image = MakeImage(Strip(16, 22, 1, Bit(N), Layout::Horizontal,
                              [&](Raster& r, int, State) {
                                // A top border only, with a light row beneath it. The image margin
                                // and the content offset of 2 at the top both count these two
                                // rows, so a change to one has to be made to the others.
                                look_.Flat(r, look_.Top(), look_.Bottom(), p_.border, false, true, false, false);
                                r.Fill(0, 1, 16, 2, Lighten(look_.Top(), 0.5));
                              }),
                        Bit(N), {0, 2, 0, 0});
    e.contentOffset = {0, 2, 0, 0};
    e.textColor = Text();
    hot(e);
  }
  {
    Element& e = Panel(g, "ScreenTipWindow", look_.Top(), true, Uniform(4));
    e.properties.push_back(Property::Col("ScreenTipItem", Text()));
    e.properties.push_back(Property::Col("ScreenTipTitleItem", Text()));
  }
  Line(g, "ScreenTipSeparator", false);
  // Held by the group and not by an element, so it serves the disabled text of the bars as a
  // whole. It uses the adjusted colour, not the palette's raw one.
  g.properties.push_back(Property::Col("DisabledTextColor", ToColor(look_.DisabledText())));
}

void Builder::Common() {
  Group& g = G("Common");
  {
    // The face on which PoorContrast checks the button caption in N, H, P and A; the name and the
    // text colour set by ButtonLike are what it looks up.
    Element& e = ButtonLike(g, "Button", 24, 22, kNHPDA);
    e.properties.push_back(Property::Col("DisabledText", ToColor(look_.DisabledText())));
  }
  // The group-panel family: opaque faces with one-pixel borders.
  Panel(g, "GroupPanelNoBorder", p_.window, false, {});
  {
    Element& e = E(g, "GroupExpandButton");
    e.imageCount = 2;
    e.image = MakeImage(Strip(15, 15, 2, kNHP, Layout::Horizontal,
                              [&](Raster& r, int image, State s) {
                                look_.Button(r, s);
                                // The first image points up and the second down, the same pairing
                                // as in the grid's record expand button.
                                Arrow(r, image == 0 ? 0 : 1, p_.text, 3);
                              }),
                        kNHP, {}, Stretch::NoResize);
  }
  const char* sides[] = {"Top", "Bottom", "Left", "Right"};
  for (const char* side : sides) Panel(g, std::string("GroupPanel") + side, p_.window, true, Uniform(2));
  Panel(g, "GroupPanel", p_.window, true, Uniform(2));
  for (int i = 0; i < 4; ++i) {
    // The sides are walked with the same list as the panels above, so each panel has a caption for
    // its side.
    Element& e = Header(g, std::string("GroupPanelCaption") + sides[i], Bit(N));
    e.contentOffset = {6, 3, 6, 3};
  }
  Header(g, "Header", kNHP);
  Header(g, "HeaderSpecial", kNHP);
  {
    // Arrow buttons: images up, down, left, right; the arrows are glyphs, unscaled.
    Element& e = ButtonLike(g, "ScrollButton", 17, 17, kNHPD, 4);
    e.contentOffset = Uniform(2);
    // The image index is passed on as Arrow's direction, which works because both count up, down,
    // left, right. Reordering either would turn the arrows round.
    e.glyph = GlyphStrip(9, 9, 4, Bit(N) | Bit(D), [&](Raster& r, int image, State s) { Arrow(r, image, look_.GlyphColor(s), 3); });
  }
  ButtonLike(g, "ScrollThumbVert", 17, 17, kNHPD);
  ButtonLike(g, "ScrollThumbHorz", 17, 17, kNHPD);
  for (const char* n : {"ScrollContentVert", "ScrollContentHorz"}) {
    Element& e = E(g, n);
    Rgba track = Mix(p_.window, p_.faceDark, 0.25);
    e.image = MakeImage(Strip(17, 17, 1, kNHPD, Layout::Horizontal,
                              [&](Raster& r, int, State s) {
                                // The track is flat and without a border, and its changes are
                                // small, so that the thumb, which has a full button face, stands
                                // out from it in each state.
                                Rgba c = s == H ? Lighten(track, 0.25) : s == P ? Darken(track, 0.15) : s == D ? Mix(track, p_.window, 0.5) : track;
                                r.Fill(0, 0, 17, 17, c);
                              }),
                        kNHPD, {});
  }
  {
    Element& e = E(g, "SizeGrip");
    e.image = MakeImage(Strip(12, 12, 1, Bit(N), Layout::Horizontal,
                              [&](Raster& r, int, State) {
                                // The inner loop starts further left in each row: one dot in the
                                // first, two in the second and three in the third, six in all,
                                // filling the lower right corner. At 3 pixels apart the last dot
                                // starts at 8 and its light edge ends at 11, inside the frame of
                                // 12.
                                for (int row = 0; row < 3; ++row)
                                  for (int col = 2 - row; col < 3; ++col) {
                                    int x = 2 + col * 3, y = 2 + row * 3;
                                    r.BlendRect(x + 1, y + 1, x + 3, y + 3, Lighten(p_.faceLight, 0.6));
                                    r.BlendRect(x, y, x + 2, y + 2, p_.border);
                                  }
                              }),
                        Bit(N), {}, Stretch::NoResize);
  }
  for (const char* n : {"Splitter", "SplitterHorz"}) {
    bool horz = std::string(n) == "SplitterHorz";
    Element& e = E(g, n);
    int w = horz ? 24 : 6, h = horz ? 6 : 24;
    e.image = MakeImage(Strip(w, h, 1, Bit(N) | Bit(H), Layout::Horizontal,
                              [&](Raster& r, int, State s) {
                                // A hot splitter lightens its ground alone; the dots are the same
                                // in both frames.
                                r.Fill(0, 0, w, h, s == H ? Lighten(p_.window, 0.3) : p_.window);
                                Raster dots(w, h);
                                // The dots follow the splitter's length: an upright splitter, 6 by
                                // 24, gets a column of five and the lying one a row of five. They
                                // are drawn on a clear raster, so the blending below leaves the
                                // ground untouched between them.
                                Dots(dots, p_.border, Lighten(p_.faceLight, 0.5), !horz);
                                for (int y = 0; y < h; ++y)
                                  for (int x = 0; x < w; ++x) r.Blend(x, y, dots.At(x, y), 1.0);
                              }),
                        Bit(N) | Bit(H), {}, Stretch::Stretch);
    e.minWidth = w, e.minHeight = h;
  }
  Element& small = E(g, "SkinIcon");
  // Filled before the large icon is added, as adding an element may move this one.
  small.image = MakeImage(Icon(16), Bit(N), {}, Stretch::NoResize);
  Element& large = E(g, "SkinIconLarge");
  large.image = MakeImage(Icon(32), Bit(N), {}, Stretch::NoResize);
}

void Builder::Docking() {
  Group& g = G("Docking");
  Panel(g, "TabHeaderBackground", p_.window, true, Uniform(2));
  Line(g, "TabHeaderLine", false);
  Panel(g, "TabHeaderAutoHideBar", p_.window, true, Uniform(2));
  // The button is a bare face; its mark comes from the separate element of glyphs that follows,
  // picked by image index.
  ButtonLike(g, "DockWindowButton", 15, 15, kNHPD).contentOffset = Uniform(2);
  {
    // By image index: 0 pin, 1 maximize, 2 close, 3 restore, 4 minimize, 5 left, 6 the caption mark, 7 right.
    Element& e = E(g, "DockWindowButtonGlyphs");
    e.imageCount = 8;
    // These marks are the element's image and not its glyph, since it has no face of its own. The
    // index order is given above; a new mark in the middle would shift the ones after it.
    e.image = GlyphStrip(11, 11, 8, Bit(N) | Bit(D), [&](Raster& r, int image, State s) {
      Rgba c = look_.GlyphColor(s);
      switch (image) {
        // The pin is a head of 5 by 5 pixels with a needle one pixel wide and three long beneath
        // its middle.
        case 0: r.BlendRect(3, 2, 8, 7, c), r.BlendRect(5, 7, 6, 10, c); break;
        case 1: CaptionMark(r, 3, c); break;
        case 2: CaptionMark(r, 5, c); break;
        case 3: CaptionMark(r, 4, c); break;
        case 4: CaptionMark(r, 2, c); break;
        case 5: Arrow(r, 2, c, 3); break;
        case 6: Arrow(r, 1, c, 3); break;
        default: Arrow(r, 3, c, 3); break;
      }
    });
  }
  Header(g, "TabHeader", kNHPD | Bit(A));
  for (const char* n : {"AutoHideBar", "AutoHideBarLeft", "AutoHideBarRight", "AutoHideBarBottom"}) Panel(g, n, p_.window, true, Uniform(1));
  {
    Element& e = E(g, "DockWindowCaption");
    e.image = MakeImage(Strip(16, 20, 1, Bit(N) | Bit(A), Layout::Horizontal,
                              [&](Raster& r, int, State s) {
                                // An inactive caption keeps the caption's lightness but loses most
                                // of its colour, so one text colour can serve for both; the
                                // property set below repeats it for the inactive state.
                                Rgba c = s == A ? p_.caption : Desaturate(p_.caption, 0.7);
                                look_.Flat(r, Lighten(c, 0.15), c, p_.border, true, true, true, true);
                              }),
                        Bit(N) | Bit(A), Uniform(1));
    e.contentOffset = {4, 2, 4, 2};
    e.textColor = ToColor(look_.CaptionText());
    e.properties.push_back(Property::Col("InactiveCaptionTextColor", ToColor(look_.CaptionText())));
  }
  Panel(g, "DockWindowBorder", p_.window, true, Uniform(1));
  g.properties.push_back(Property::Col("TabHeaderTextColor", Text()));
  g.properties.push_back(Property::Col("TabHeaderTextColorActive", Text()));
  // How far the active tab reaches beyond the others: one pixel downwards, over the line below the
  // tabs, and nothing to the sides or upwards.
  g.properties.push_back(Property::Int("ActiveTabHeaderDownGrow", 1));
  g.properties.push_back(Property::Int("ActiveTabHeaderHGrow", 0));
  g.properties.push_back(Property::Int("ActiveTabHeaderUpGrow", 0));
}

void Builder::Editors() {
  Group& g = G("Editors");
  {
    // Unchecked, checked, grayed.
    Element& e = E(g, "Checkbox");
    e.imageCount = 3;
    e.image = MakeImage(Strip(13, 13, 3, kNHPD, Layout::Horizontal,
                              [&](Raster& r, int image, State s) {
                                Look::Face f = look_.ButtonFace(s);
                                Rgba box = look_.BoxColor(s);
                                // The radius is held to 2, so that a very round skin still gives a
                                // box that can't be mistaken for a radio button at 13 pixels.
                                double rad = std::min(d_.radius, 2.0);
                                FillRoundRect(r, 0, 0, 13, 13, rad, box, box);
                                StrokeRoundRect(r, 0, 0, 13, 13, rad, 1, s == N ? p_.border : f.border);
                                Rgba mark = s == D ? p_.disabledText : look_.ContentText();
                                if (image == 1) CheckMark(r, mark);
                                // The third image fills the middle 7 by 7 pixels with a softened
                                // mark colour in place of a tick.
                                if (image == 2) r.BlendRect(3, 3, 10, 10, Mix(mark, box, 0.45));
                              }),
                        kNHPD, {}, Stretch::NoResize);
  }
  {
    Element& e = E(g, "ClockFace");
    e.image = MakeImage(Strip(64, 64, 1, Bit(N), Layout::Horizontal,
                              [&](Raster& r, int, State) {
                                // The rim is what remains of a disc of 31 in the border colour
                                // under one of 29.5 in the content colour: a ring 1.5 wide.
                                FillCircle(r, 32, 32, 31, p_.border);
                                FillCircle(r, 32, 32, 29.5, p_.content);
                                for (int k = 0; k < 12; ++k) {
                                  // Twelve marks, 30 degrees apart, reaching from 24 to 28 from
                                  // the centre. Those at k = 0, 3, 6 and 9 are twice as thick.
                                  double a = k * 3.14159265358979 / 6;
                                  StrokeLine(r, {32 + 24 * std::cos(a), 32 + 24 * std::sin(a)},
                                             {32 + 28 * std::cos(a), 32 + 28 * std::sin(a)}, k % 3 ? 1.0 : 2.0, look_.ContentText());
                                }
                              }),
                        Bit(N), {}, Stretch::Stretch);
    e.textColor = ToColor(look_.ContentText());  // the hands
  }
  {
    Element& e = E(g, "ClockGlass");
    // A faint white disc set above the middle, like a reflection; its alpha of 40 out of 255 lets
    // the dial read through.
    e.image = MakeImage(Strip(64, 64, 1, Bit(N), Layout::Horizontal,
                              [&](Raster& r, int, State) { FillCircle(r, 32, 22, 20, WithAlpha(kWhite, 40)); }),
                        Bit(N), {});
  }
  Line(g, "LabelLine", false);
  Line(g, "LabelLineVert", true);
  {
    Element& e = ButtonLike(g, "EditorButton", 17, 20, kNHPD);
    e.contentOffset = Uniform(2);
    e.properties.push_back(Property::Bool("MergeBorders", true));
  }
  {
    Element& e = ButtonLike(g, "CloseButton", 16, 16, kNHPD);
    e.contentOffset = Uniform(2);
    e.glyph = GlyphStrip(9, 9, 1, Bit(N) | Bit(D), [&](Raster& r, int, State s) { Cross(r, look_.GlyphColor(s), 2.8, 1.5); });
  }
  // Data navigator glyphs: first, previous, next, last, insert, delete; then the vertical six.
  for (int vert = 0; vert < 2; ++vert) {
    Element& e = E(g, vert ? "NavigatorVert" : "Navigator");
    e.imageCount = 6;
    // The navigator has a frame for N alone, so its marks take the plain text colour and not one
    // that depends on the state.
    e.image = GlyphStrip(11, 11, 6, Bit(N), [&](Raster& r, int image, State) {
      // One set of images serves both directions: back is up in the vertical navigator and left in
      // the other, forward is down or right.
      int back = vert ? 0 : 2, fwd = vert ? 1 : 3;
      switch (image) {
        // First and last are the arrows of previous and next with a bar one pixel thick at the
        // edge they point to: along the top or the left here, along the bottom or the right for
        // image 3.
        case 0: Arrow(r, back, p_.text, 3), r.BlendRect(vert ? 2 : 2, vert ? 2 : 2, vert ? 9 : 3, vert ? 3 : 9, p_.text); break;
        case 1: Arrow(r, back, p_.text, 3); break;
        case 2: Arrow(r, fwd, p_.text, 3); break;
        case 3: Arrow(r, fwd, p_.text, 3), r.BlendRect(vert ? 2 : 8, vert ? 8 : 2, vert ? 9 : 9, vert ? 9 : 9, p_.text); break;
        case 4: PlusMinus(r, true, p_.text, 3); break;
        default: PlusMinus(r, false, p_.text, 3); break;
      }
    });
  }
  for (const char* n : {"ProgressBorder", "ProgressBorderVert"}) Panel(g, n, p_.content, true, Uniform(2));
  for (const char* n : {"ProgressChunk", "ProgressChunkVert"}) {
    bool vert = std::string(n).ends_with("Vert");
    Element& e = E(g, n);
    e.image = MakeImage(Strip(12, 12, 1, Bit(N), Layout::Horizontal,
                              [&](Raster& r, int, State) {
                                for (int k = 0; k < 12; ++k) {
                                  // Twelve steps from the lightened accent to the accent itself,
                                  // with k / 11 reaching exactly 1 on the last. They run across
                                  // the bar's thickness, so the shading stays the same however far
                                  // the bar has grown.
                                  Rgba c = Mix(Lighten(p_.accent, 0.35), p_.accent, k / 11.0);
                                  vert ? r.Fill(k, 0, k + 1, 12, c) : r.Fill(0, k, 12, k + 1, c);
                                }
                              }),
                        Bit(N), {});
  }
  {
    Element& e = E(g, "RadioButton");
    e.imageCount = 2;
    e.image = MakeImage(Strip(13, 13, 2, kNHPD, Layout::Horizontal,
                              [&](Raster& r, int image, State s) {
                                Look::Face f = look_.ButtonFace(s);
                                Rgba box = look_.BoxColor(s);
                                // Two discs leave a ring one pixel wide; the smaller one holds the
                                // box colour and, in the second image, the dot is laid on top. The
                                // order matters, as each disc covers the one before.
                                FillCircle(r, 6.5, 6.5, 6.5, s == N ? p_.border : f.border);
                                FillCircle(r, 6.5, 6.5, 5.5, box);
                                if (image == 1) FillCircle(r, 6.5, 6.5, 2.6, s == D ? p_.disabledText : look_.ContentText());
                              }),
                        kNHPD, {}, Stretch::NoResize);
  }
  // Track grooves: 0 enabled, 1 selection, 2 disabled, 3 disabled selection; the thickness is
  // the image height of the horizontal one.
  for (int vert = 0; vert < 2; ++vert) {
    Element& e = E(g, vert ? "TrackBarTrackVert" : "TrackBarTrack");
    e.imageCount = 4;
    int w = vert ? 5 : 12, h = vert ? 12 : 5;
    e.image = MakeImage(Strip(w, h, 4, Bit(N), Layout::Horizontal,
                              [&](Raster& r, int image, State) {
                                // The selected part must stand out from the groove: an accent as light
                                // as the groove (white accents) gives way to the selection colour.
                                Rgba mark = Contrast(p_.accent, p_.content) >= 1.5 ? p_.accent : p_.selection;
                                // The disabled pair, images 2 and 3, repeats images 0 and 1 moved
                                // towards the window, so the selected part can still be made out
                                // on a disabled track.
                                Rgba fill = image == 1 ? mark : image == 3 ? Mix(mark, p_.window, 0.6) : image == 2 ? Mix(p_.content, p_.window, 0.5) : p_.content;
                                Rgba border = image >= 2 ? Mix(p_.border, p_.window, 0.5) : p_.border;
                                FillRoundRect(r, 0, 0, w, h, 2, fill, fill);
                                StrokeRoundRect(r, 0, 0, w, h, 2, 1, border);
                              }),
                        Bit(N), Uniform(2));
  }
  // Thumbs: pointing down (plain), up, both (rectangular); the same turned for vertical bars.
  const char* thumbs[] = {"TrackBarThumb", "TrackBarThumbUp", "TrackBarThumbBoth", "TrackBarThumbVert", "TrackBarThumbVertUp", "TrackBarThumbVertBoth"};
  for (int i = 0; i < 6; ++i) {
    bool vert = i >= 3;
    // The list holds three thumbs for horizontal bars and then the same three turned, so i % 3 is
    // the shape and i >= 3 the direction: the fifth, i = 4, is shape 1 on its side at 19 by 11.
    int shape = i % 3, w = vert ? 19 : 11, h = vert ? 11 : 19;
    Element& e = E(g, thumbs[i]);
    e.image = MakeImage(Strip(w, h, 1, kNHPD, Layout::Horizontal,
                              [&](Raster& r, int, State s) {
                                Look::Face f = look_.ButtonFace(s);
                                if (s == P) f.border = Darken(p_.accent, 0.3);  // the thumb being dragged
                                double W = w, Hh = h, t = 5;
                                std::vector<Point> poly;
                                if (!vert) {
                                  // Shapes 0 and 1 are pentagons with a point 5 pixels deep on
                                  // opposite sides, shape 2 a plain rectangle. The corners are
                                  // given in order around the outline, as the polygon fill needs
                                  // them.
                                  if (shape == 0) poly = {{W / 2, 0}, {W, t}, {W, Hh}, {0, Hh}, {0, t}};
                                  else if (shape == 1) poly = {{0, 0}, {W, 0}, {W, Hh - t}, {W / 2, Hh}, {0, Hh - t}};
                                  else poly = {{0, 0}, {W, 0}, {W, Hh}, {0, Hh}};
                                } else {
                                  if (shape == 0) poly = {{0, Hh / 2}, {t, 0}, {W, 0}, {W, Hh}, {t, Hh}};
                                  else if (shape == 1) poly = {{0, 0}, {W - t, 0}, {W, Hh / 2}, {W - t, Hh}, {0, Hh}};
                                  else poly = {{0, 0}, {W, 0}, {W, Hh}, {0, Hh}};
                                }
                                // The whole shape is filled with the border colour first; the
                                // smaller inside then covers all but its rim, which is left as the
                                // outline.
                                FillPolygon(r, poly, f.border);
                                // The inside, one pixel in.
                                std::vector<Point> in;
                                double cx = W / 2, cy = Hh / 2;
                                // Each corner moves 1.2 towards the centre on both axes; a corner
                                // on a centre line stays on it. The tip at W / 2, 0 therefore
                                // becomes W / 2, 1.2 and the point stays in the middle.
                                for (Point q : poly) in.push_back({q.x + (q.x < cx ? 1.2 : q.x > cx ? -1.2 : 0), q.y + (q.y < cy ? 1.2 : q.y > cy ? -1.2 : 0)});
                                // This raster is a mask and its white is never seen: its alpha
                                // tells how much of a pixel lies inside. FillPolygon takes one
                                // colour, so the gradient is blended in row by row through the
                                // mask, which keeps the slanted edges smooth.
                                Raster inner(w, h);
                                FillPolygon(inner, in, kWhite);
                                for (int y = 0; y < h; ++y)
                                  for (int x = 0; x < w; ++x)
                                    if (inner.At(x, y).a) r.Blend(x, y, Mix(f.top, f.bottom, y / (Hh - 1)), inner.At(x, y).a / 255.0);
                              }),
                        kNHPD, {}, Stretch::NoResize);
  }
  // Button glyphs: drawn unscaled in the button's glyph area, the same in every state.
  struct GlyphSpec {
    const char* name;
    int dir;
  } glyphs[] = {{"ComboButtonGlyph", 1}, {"SpinUpGlyph", 0}, {"SpinDownGlyph", 1}, {"SpinLeftGlyph", 2}, {"SpinRightGlyph", 3}};
  for (const GlyphSpec& gs : glyphs) {
    Element& e = E(g, gs.name);
    bool spin = std::string(gs.name).starts_with("Spin");
    int w = 9, h = spin ? 5 : 7;
    // The sizes are for arrows pointing up or down; for left and right, directions 2 and 3, the
    // frame is turned, so a spin glyph of 9 by 5 becomes 5 by 9.
    if (gs.dir >= 2) std::swap(w, h);
    e.glyph = GlyphStrip(w, h, 1, Bit(N), [&](Raster& r, int, State) { Arrow(r, gs.dir, p_.text, spin ? 3 : 3.5); });
  }
  auto col = [&](const char* n, Rgba c) { g.properties.push_back(Property::Col(n, ToColor(c))); };
  const char* calc[] = {"CalcEditEditingOperationTextColor", "CalcEditMemoryOperationTextColor", "CalcEditDigitTextColor",
                        "CalcEditArithmeticOperationTextColor", "CalcEditScientificOperationTextColor"};
  for (const char* n : calc) col(n, p_.text);
  col("CalendarDayTextColor", look_.ContentText());
  // The content's text moved most of the way to red, so it keeps a part of the skin's own
  // lightness.
  col("CalendarHolidayTextColor", Mix(look_.ContentText(), Rgba{200, 0, 0, 255}, 0.7));
  col("CalendarInactiveDayTextColor", p_.disabledText);
  // White is kept as long as it reaches 4.5:1 on the selection colour, even where black would read
  // better; below that the text is black.
  col("CalendarSelectedDayTextColor", Contrast(kWhite, p_.selection) >= 4.5 ? kWhite : Rgba{0, 0, 0, 255});
  col("CalendarSelectedDayColor", p_.selection);
  col("CalendarSeparatorColor", p_.border);
  col("CalendarTodayFrameColor", p_.accent);
  col("CalendarTodayTextColor", look_.ContentText());
  col("ProgressBarEmptyTextColor", look_.ContentText());
  // The text over the filled part takes whichever of white and the content's text reads better on
  // the accent, with white winning a tie.
  col("ProgressBarFilledTextColor", Contrast(kWhite, p_.accent) >= Contrast(look_.ContentText(), p_.accent) ? kWhite : look_.ContentText());
  col("HyperLinkTextColor", Mix(p_.selection, look_.ContentText(), 0.2));
  col("TextColor", look_.ContentText());
  // A disabled editor's text reads on the disabled editor's own background, dimmer than the
  // enabled text: the skin's disabled-text colour is made for its window surface and may all but
  // vanish on an editor's (1.3:1 under Xmas 2008 Blue).
  const Rgba disabledBackground = Mix(p_.content, p_.window, 0.6);
  // Measured against the same colour that is stored as the disabled background below; the two have
  // to stay in step, or the ratio no longer holds.
  col("TextDisabledColor", ReadableDisabledText(p_.disabledText, {disabledBackground}));
  col("TextInactiveColor", look_.ContentText());
  col("TextReadOnlyColor", look_.ContentText());
  col("BackgroundColor", p_.content);
  col("BackgroundDisabledColor", disabledBackground);
  col("BackgroundInactiveColor", p_.content);
  col("BackgroundReadOnlyColor", Mix(p_.content, p_.window, 0.3));
}

void Builder::Form() {
  Group& g = G("Form");
  {
    // The window background: a colour, no image.
    Element& e = E(g, "FormContent");
    // PoorContrast takes this colour for the window's background when it blends translucent
    // pixels, so the element must stay and must carry the window colour.
    e.color = ToColor(p_.window);
    e.textColor = Text();
  }
  // Frames as wide as the bottom frame is high; opaque, the caption colour between two lines.
  const int kFrame = 4;
  // The colour of one line of the frame, counted from the outer edge, 0, to the inner, 3: the
  // border, a light line, the caption colour and a darker one. For AD the caption colour is greyed
  // and moved to the window first.
  auto frameColour = [&](State s, int k) {
    Rgba c = s == AD ? Mix(Desaturate(p_.caption, 0.7), p_.window, 0.3) : p_.caption;
    Rgba ramp[kFrame] = {Darken(p_.border, s == AD ? 0 : 0.1), Lighten(c, 0.25), c, Darken(c, 0.12)};
    return ramp[k];
  };
  for (int side = 0; side < 3; ++side) {
    const char* names[] = {"FormFrameLeft", "FormFrameRight", "FormFrameBottom"};
    Element& e = E(g, names[side]);
    int w = side == 2 ? 20 : kFrame, h = side == 2 ? kFrame : 20;
    e.image = MakeImage(Strip(w, h, 1, kActive, Layout::Horizontal,
                              [&](Raster& r, int, State s) {
                                for (int k = 0; k < kFrame; ++k) {
                                  if (side == 0) r.Fill(k, 0, k + 1, h, frameColour(s, k));
                                  if (side == 1) r.Fill(w - 1 - k, 0, w - k, h, frameColour(s, k));
                                  if (side == 2) {
                                    r.Fill(k, 0, w - k, h - k, frameColour(s, k));
                                    r.Fill(0, h - 1 - k, w, h - k, frameColour(s, k));
                                    r.Fill(k, 0, k + 1, h - k, frameColour(s, k));
                                    r.Fill(w - 1 - k, 0, w - k, h - k, frameColour(s, k));
                                  }
                                }
                              }),
                        kActive, side == 2 ? Rect{kFrame, 0, kFrame, 0} : Rect{});
  }
  for (int small = 0; small < 2; ++small) {
    Element& e = E(g, small ? "SmallFormCaption" : "FormCaption");
    int w = 40, h = small ? 20 : 26;
    e.image = MakeImage(Strip(w, h, 1, kActive, Layout::Horizontal,
                              [&](Raster& r, int, State s) {
                                Rgba c = s == AD ? Mix(Desaturate(p_.caption, 0.7), p_.window, 0.3) : p_.caption;
                                double gradient = s == AD ? d_.gradient / 2 : d_.gradient;
                                // An inactive caption has half the gradient and looks flatter. The
                                // bottom side is left without a border, as the caption runs on
                                // into the window there.
                                look_.Flat(r, Mix(c, Lighten(c, 0.3), gradient), Mix(c, Darken(c, 0.2), gradient),
                                           Darken(p_.border, s == AD ? 0 : 0.1), true, true, true, false);
                                if (d_.highlight > 0) r.BlendRect(1, 1, w - 1, 2, WithAlpha(kWhite, static_cast<std::uint8_t>(d_.highlight * 120)));
                              }),
                        kActive, {kFrame, 3, kFrame, 1});
    e.contentOffset = {kFrame, small ? 2 : 3, kFrame, small ? 2 : 3};
    e.textColor = ToColor(look_.CaptionText());
    // The full caption alone asks for a font one step larger; the small one has no room for it.
    if (!small) e.properties.push_back(Property::Int("FontDelta", 1));
  }
  // Caption buttons: clear until hot; the mark is a glyph, unscaled.
  struct ButtonSpec {
    const char* name;
    int kind, w, h;
  } buttons[] = {{"FormButtonHelp", 1, 22, 18},     {"FormButtonMinimize", 2, 22, 18}, {"FormButtonMaximize", 3, 22, 18},
                 {"FormButtonRestore", 4, 22, 18},  {"FormButtonClose", 5, 28, 18},    {"SmallFormButtonClose", 5, 18, 14}};
  for (const ButtonSpec& b : buttons) {
    Element& e = E(g, b.name);
    // Close turns red when hot and the other buttons take the accent; pressed darkens the same
    // mixture, so the two states stay related.
    Rgba hotTint = b.kind == 5 ? Rgba{200, 60, 50, 255} : p_.accent;
    e.image = MakeImage(Strip(b.w, b.h, 1, kCaptionButton, Layout::Horizontal,
                              [&](Raster& r, int, State s) {
                                // Returning without drawing leaves the frame clear, and the
                                // caption shows through.
                                if (s == N || s == AD) return;
                                Rgba c = s == H ? Mix(p_.caption, hotTint, 0.55) : Darken(Mix(p_.caption, hotTint, 0.55), 0.35);
                                FillRoundRect(r, 0, 0, b.w, b.h, std::min(d_.radius, 3.0), Lighten(c, 0.15), c);
                                StrokeRoundRect(r, 0, 0, b.w, b.h, std::min(d_.radius, 3.0), 1, Darken(c, 0.3));
                              }),
                        kCaptionButton, Uniform(FaceMargin()));
    e.minWidth = b.w, e.minHeight = b.h;
    e.glyph = GlyphStrip(12, 12, 1, Bit(N) | Bit(H) | Bit(AD), [&](Raster& r, int, State s) {
      // The white mark is for the red face of a hot close button, where the caption's own text
      // colour might not show. There is no frame for P in this strip.
      Rgba c = s == AD ? look_.GlyphColor(AD) : s == H && b.kind == 5 ? kWhite : look_.CaptionText();
      CaptionMark(r, b.kind, c);
    });
    e.contentOffset = Uniform(1);
  }
  // PoorContrast finds this property by its name and checks it on the caption's AD frame; without
  // it that check is left out.
  g.properties.push_back(Property::Col("TextColorInactive", ToColor(Mix(look_.CaptionText(), p_.caption, 0.2))));
  // A palette may do without a shadow; the property is then still written, with kNone as its
  // value.
  g.properties.push_back(Property::Col("TextShadowColor", p_.captionShadow ? ToColor(*p_.captionShadow) : kNone));
}

void Builder::PageControl() {
  Group& g = G("PageControl");
  {
    // Tabs: N, H, P (the selected tab, merging into the pane), D; open at the bottom.
    Element& e = E(g, "TabHeader");
    e.image = MakeImage(Strip(24, 22, 1, kNHPD, Layout::Horizontal,
                              [&](Raster& r, int, State s) {
                                Look::Face f = look_.ButtonFace(s);
                                // The selected tab has its own face: it ends at the bottom in the
                                // pure window colour, which is also the fill of TabPane, so tab
                                // and pane look like one sheet. The sunk face that ButtonFace
                                // gives P would break that.
                                if (s == P) f = {Mix(p_.window, p_.accent, 0.3), p_.window, p_.border, d_.highlight};
                                look_.DrawFace(r, f, d_.radius, true);
                                // A strip of accent two pixels high on the upper edge, held in by
                                // half the radius and one pixel so that it stays clear of the
                                // round corners.
                                if (s == P) r.BlendRect(Radius() / 2 + 1, 0, r.Width() - Radius() / 2 - 1, 2, p_.accent);
                              }),
                        kNHPD, {FaceMargin(), FaceMargin(), FaceMargin(), 1});
    e.contentOffset = {6, 3, 6, 3};
    e.textColor = Text();
    // PoorContrast reads the normal, hot and selected colours from these properties and not from
    // the element's textColor, so they have to be kept even while they are the same.
    e.properties.push_back(Property::Col("TextColor", Text()));
    e.properties.push_back(Property::Col("TextColorSelected", Text()));
    e.properties.push_back(Property::Col("TextColorDisabled", ToColor(look_.DisabledText())));
    e.properties.push_back(Property::Col("TextColorHot", Text()));
  }
  // Navigator buttons, by image: horizontal close, right, left, go; vertical down, go, close, up.
  const int horz[] = {-1, 3, 2, 1}, vert[] = {1, 3, -1, 0};
  for (int v = 0; v < 2; ++v) {
    Element& e = ButtonLike(g, v ? "TabButtonVert" : "TabButtonHorz", 16, 16, kNHPD, 4);
    e.contentOffset = Uniform(2);
    e.glyph = GlyphStrip(10, 10, 4, Bit(N) | Bit(D), [&](Raster& r, int image, State s) {
      // The tables turn the image index into an Arrow direction, with -1 for the cross. Image 1 of
      // the horizontal strip is 3, an arrow to the right; image 2 of the vertical one is -1, the
      // close mark.
      int dir = (v ? vert : horz)[image];
      if (dir < 0) Cross(r, look_.GlyphColor(s), 2.8, 1.5);
      else Arrow(r, dir, look_.GlyphColor(s), 3);
    });
  }
  {
    Element& e = ButtonLike(g, "TabHeaderCloseButton", 13, 13, kNHPD);
    e.contentOffset = Uniform(1);
    e.minWidth = 13, e.minHeight = 13;
    e.glyph = GlyphStrip(9, 9, 1, Bit(N) | Bit(D), [&](Raster& r, int, State s) { Cross(r, look_.GlyphColor(s), 2.5, 1.4); });
  }
  Panel(g, "TabPane", p_.window, true, Uniform(2));
  const std::pair<const char*, int> ints[] = {{"RowIndentFar", 3},           {"RowIndentNear", 3},
                                              {"SelectedHeaderDownGrow", 1}, {"SelectedHeaderHGrow", 2},
                                              {"SelectedHeaderUpGrow", 2},   {"HeaderDownGrow", 0},
                                              {"HeaderDownGrowBottomRight", 0}, {"SelectedHeaderDownGrowBottomRight", 0}};
  for (const auto& [n, v] : ints) g.properties.push_back(Property::Int(n, v));
}

void Builder::Grid() {
  Group& g = G("Grid");
  {
    // 0 plus (collapsed), 1 minus (expanded).
    Element& e = E(g, "PlusMinus");
    e.imageCount = 2;
    e.image = MakeImage(Strip(9, 9, 2, Bit(N), Layout::Horizontal,
                              [&](Raster& r, int image, State) {
                                look_.Flat(r, p_.content, Mix(p_.content, p_.faceDark, 0.3), p_.border, true, true, true, true);
                                // A sign of 5 pixels centred in 9 leaves one clear pixel between
                                // it and the border on each side.
                                PlusMinus(r, image == 0, look_.ContentText(), 2);
                              }),
                        Bit(N), {}, Stretch::NoResize);
  }
  Panel(g, "FooterCell", p_.content, true, Uniform(1));
  Panel(g, "FooterPanel", Mix(p_.window, p_.faceDark, 0.2), true, Uniform(2));
  // The element's colour is set as well as the line's picture, here and on the lines below.
  Line(g, "GridFixedLine", false).color = ToColor(p_.border);
  Line(g, "CardSeparator", false).color = ToColor(p_.border);
  Panel(g, "GridGroupPanel", p_.window, true, Uniform(2));
  {
    Element& e = Header(g, "GroupRow", Bit(N));
    e.color = ToColor(p_.window);
    e.properties.push_back(Property::Col("Office11ContentColor", ToColor(p_.window)));
    e.properties.push_back(Property::Col("Office11SeparatorColor", ToColor(p_.border)));
    e.properties.push_back(Property::Col("Office11TextColor", Text()));
  }
  Line(g, "GridLine", false).color = ToColor(Mix(p_.border, p_.content, 0.5));
  {
    // Indicator glyphs: 0 current row, 1 editing, 2 customize.
    Element& e = E(g, "IndicatorImages");
    e.imageCount = 3;
    e.image = GlyphStrip(9, 9, 3, Bit(N), [&](Raster& r, int image, State) {
      if (image == 0) Arrow(r, 3, p_.text, 3);
      else if (image == 1) StrokeLine(r, {2, 7}, {7, 2}, 1.6, p_.text);
      else PlusMinus(r, true, p_.text, 3);
    });
  }
  ButtonLike(g, "FilterButton", 13, 13, kNHPD);
  // An active filter is shown by tint alone: the same button with 40 per cent of accent.
  ButtonLike(g, "FilterButtonActive", 13, 13, kNHPD, 1, 0.4);
  Panel(g, "GridFilterPanel", p_.window, true, Uniform(2));
  Panel(g, "LayoutViewItem", p_.content, true, Uniform(2));
  {
    Element& e = E(g, "LayoutViewRecordExpandButton");
    e.imageCount = 2;
    e.image = MakeImage(Strip(13, 13, 2, kNHP, Layout::Horizontal,
                              [&](Raster& r, int image, State s) {
                                look_.Button(r, s);
                                Arrow(r, image == 0 ? 0 : 1, p_.text, 3);
                              }),
                        kNHP, {}, Stretch::NoResize);
  }
  for (const char* n : {"LayoutViewRecordTop", "LayoutViewRecordBottom", "LayoutViewRecordLeft", "LayoutViewRecordRight", "LayoutViewRecord"})
    Panel(g, n, p_.content, true, Uniform(2));
  for (const char* n : {"LayoutViewRecordCaptionTop", "LayoutViewRecordCaptionBottom", "LayoutViewRecordCaptionLeft", "LayoutViewRecordCaptionRight"})
    Header(g, n, Bit(N) | Bit(A));
  const char* kinds[] = {"LayoutViewGroup", "LayoutViewGroupWithoutBorders", "LayoutViewTabbedGroup", "LayoutViewRootGroup",
                         "LayoutViewRootGroupWithoutBorders", "LayoutViewItem"};
  // The property names are built from the kind and an ending, such as "LayoutViewItemPadding"; two
  // loops are used so that the paddings come first in the list and the spacings after them.
  for (const char* k : kinds) g.properties.push_back(Property::Rectangle(std::string(k) + "Padding", Uniform(4)));
  for (const char* k : kinds) g.properties.push_back(Property::Rectangle(std::string(k) + "Spacing", Uniform(2)));
}

void Builder::NavBar() {
  Group& g = G("NavBar");
  for (const char* n : {"Background", "GroupClient", "Item", "GroupHeader", "GroupCloseButton", "GroupOpenButton"}) Shared(g, n);
}

void Builder::NavPane() {
  Group& g = G("NavPane");
  for (const char* n : {"CollapseButton", "CollapsedGroupClient", "ExpandButton", "PopupBorder", "PopupSizeGrip", "GroupButton",
                        "GroupButtonSelected", "Caption", "Splitter", "ScrollUpButton", "ScrollDownButton", "OverflowPanel",
                        "OverflowPanelItem", "OverflowPanelExpandItem", "GroupClient", "Item", "ItemSelected"})
    Shared(g, n);
  // Looked up once the loop has added its last element, so the pointer stays good for the lines
  // below. The name has to be in the list above, as the result is used without a test.
  Element* caption = g.Find("Caption");
  caption->properties.push_back(Property::Int("Height", 24));
  caption->properties.push_back(Property::Int("FontSize", 10));
  g.properties.push_back(Property::Bool("OverlapGroupBorders", false));
}

void Builder::Ribbon() {
  Group& g = G("Ribbon");
  for (const char* n :
       {"AppMenuBackground", "FormAppButton", "FormAppButton2010", "AppMenuBackgroundBottom", "AppMenuBackgroundTop",
        "AppMenuExtraPanePinButtonGlyph", "AppMenuExtraPaneButton", "BackstageViewBackground", "BackstageViewMenuBackground",
        "BackstageViewMenuButton", "BackstageViewTabHeader", "BackstageViewTopLine", "TabGroupCollapsed", "TabGroupCollapsedBox",
        "FormCaption", "FormFrameBottom", "DialogFrameBottom", "FormFrameLeft", "DialogFrameLeft", "FormFrameRight",
        "DialogFrameRight", "MinimizeButtonGlyph", "Tab", "TabPanel", "TabGroupButton", "TabSeparatorLine", "TabGroup",
        "TabGroupCaption", "TabGroupItemsSeparator", "DropDownGalleryBackground", "InRibbonGalleryButtonDown",
        "InRibbonGalleryButtonDropDown", "InRibbonGalleryButtonUp", "DropDownGalleryGroupHeader", "InRibbonGalleryPane",
        "DropDownGallerySizePanel", "DropDownGallerySizeGrip", "TabBackground", "TabBackgroundOnGlass", "Button",
        "SplitButtonLeft", "SplitButtonRight", "KeyTip", "LargeButton", "LargeSplitButtonTop", "LargeSplitButtonBottom",
        "ButtonArrow", "ButtonGroup", "StatusBarBackground", "StatusBarButton", "StatusBarSeparator", "QATInRibbonBackground",
        "QATAboveBackground", "QATBelowBackground", "QATButtonGlyph", "QATOverflow", "QATCustomizeButton", "ButtonGroupButton",
        "ButtonGroupSeparator", "TabGroupLeftScrollButton", "TabGroupRightScrollButton", "ContextualTabLabel",
        "ContextualTabLabelOnGlass", "ContextualTabSeparator", "ContextualTabHeader", "ContextualTabPanel"})
    Shared(g, n);
  // Finds an element added by the loop above. The result is used at once without a test, so each
  // name asked for here must also stand in that list.
  auto el = [&](const char* n) { return g.Find(n); };
  el("ContextualTabLabel")->properties.push_back(Property::Col("TextShadowColor", kNone));
  for (const char* n : {"QATAboveBackground", "QATInRibbonBackground"}) {
    el(n)->properties.push_back(Property::Bool("DisplayCustomizeButtonOutsideQAT", false));
    el(n)->properties.push_back(Property::Int("IndentBeforeCustomizeButton", 2));
  }
  Element* caption = el("FormCaption");
  caption->properties.push_back(Property::Int("FontDelta", 1));
  caption->properties.push_back(Property::Col("TextColorInactive", ToColor(p_.disabledText)));
  caption->properties.push_back(Property::Col("DocumentNameTextColor", Text()));
  for (const char* n : {"Tab", "ContextualTabHeader"}) {
    el(n)->properties.push_back(Property::Col("TextColorHot", Text()));
    el(n)->properties.push_back(Property::Col("TextColorSelected", Text()));
  }
  Element* sb = el("StatusBarButton");
  sb->properties.push_back(Property::Col("TextColor", Text()));
  sb->properties.push_back(Property::Col("TextColorHot", Text()));
  sb->properties.push_back(Property::Col("TextColorDisabled", ToColor(look_.DisabledText())));
  g.properties.push_back(Property::Int("SpaceBetweenTabGroups", 2));
  g.properties.push_back(Property::Int("TabHeaderDownGrow", 0));
  g.properties.push_back(Property::Bool("TabAeroSupport", false));
  g.properties.push_back(Property::Col("EditorBackground", ToColor(p_.content)));
  g.properties.push_back(Property::Col("AppMenuExtraPaneColor", ToColor(p_.window)));
  g.properties.push_back(Property::Col("AppMenuExtraPaneHeaderSeparator", ToColor(p_.border)));
  g.properties.push_back(Property::Col("ButtonDisabled", ToColor(look_.DisabledText())));
}

void Builder::Scheduler() {
  Group& g = G("Scheduler");
  for (const char* n : {"TimeGridHeader", "TimeGridHeaderSelected", "DefaultTimeLine", "Ruler", "MoreButton", "AppointmentRightBorder",
                        "Appointment", "AllDayArea", "AllDayAreaSelected", "CurrentTimeIndicator", "AppointmentBottomShadow",
                        "AppointmentRightShadow", "AppointmentMask", "NavButtonPrev", "NavButtonNext", "NavButtonPrevArrow",
                        "NavButtonNextArrow", "TimeGridCurrentTimeIndicator"})
    Shared(g, n);
  // The elements made by name get the few extra values they need here, after the loop, when no
  // more are added to the group.
  Element* a = g.Find("Appointment");
  a->properties.push_back(Property::Int("BorderSize", 1));
  a->properties.push_back(Property::Col("SeparatorColor", ToColor(p_.border)));
  g.Find("Ruler")->color = ToColor(p_.window);
  g.properties.push_back(Property::Col("NavigatorColor", ToColor(p_.window)));
}

void Builder::VerticalGrid() {
  Group& g = G("VerticalGrid");
  Header(g, "Category", Bit(N)).color = ToColor(p_.window);
  Line(g, "GridLine", false).color = ToColor(Mix(p_.border, p_.content, 0.5));
  Line(g, "BandBorder", true).color = ToColor(p_.border);
  Header(g, "RowHeader", Bit(N)).color = ToColor(p_.window);
}

void Builder::PrintingSystem() {
  Group& g = G("PrintingSystem");
  {
    Element& e = E(g, "PageBorder");
    e.image = MakeImage(Strip(12, 12, 1, Bit(N) | Bit(A), Layout::Horizontal,
                              [&](Raster& r, int, State s) {
                                // Three squares, each covering part of the last: the shadow fills
                                // the frame, the border covers 10 by 10 and the white page 8 by 8.
                                // What is left is a shadow two pixels wide on the right and at the
                                // bottom.
                                r.Fill(0, 0, 12, 12, Darken(p_.window, 0.2));
                                r.Fill(0, 0, 10, 10, s == A ? p_.accent : p_.border);
                                r.Fill(1, 1, 9, 9, kWhite);
                              }),
                        Bit(N) | Bit(A), {2, 2, 3, 3});
    // The page begins inside the border: one pixel at the left and top, and three at the right and
    // bottom, where the shadow's two are added.
    e.contentOffset = {1, 1, 3, 3};
  }
  Panel(g, "PreviewBackground", Darken(p_.window, 0.15), false, {});
}

Skin Builder::Build() {
  skin_.name = d_.streamName;
  const std::pair<const char*, Rgba> colours[] = {
      {"ContainerBorderColor", p_.border},
      {"ContainerHighlightBorderColor", p_.accent},
      {"ContentColor", p_.content},
      {"ContentEvenColor", p_.content},
      {"ContentOddColor", Mix(p_.content, p_.window, 0.35)},
      {"ContentTextColor", look_.ContentText()},
      {"DockControlHiddenBarTextColor", p_.text},
      {"DockControlHiddenBarTextHotColor", p_.text},
      {"HeaderBackgroundColor", p_.window},
      {"HeaderBackgroundTextColor", p_.text},
      {"LayoutControlColor", p_.window},
      {"SelectionColor", p_.selection},
      {"SelectionTextColor", Contrast(kWhite, p_.selection) >= Contrast(look_.ContentText(), p_.selection) ? kWhite : look_.ContentText()},
  };
  for (const auto& [n, c] : colours) skin_.colors.emplace_back(n, ToColor(c));
  skin_.properties.push_back(Property::Wide("DisplayName", d_.displayName));
  // Left out when the description names no group, so that no empty name is stored.
  if (!d_.groupName.empty()) skin_.properties.push_back(Property::Str("SkinGroupName", d_.groupName));
  // Groups are reserved up front: elements are added through references into the vector.
  skin_.groups.reserve(13);
  // The order of these calls is the order of the groups in the skin. No method reads what another
  // has added, so each can be changed by itself.
  Bars();
  Common();
  Docking();
  Editors();
  Ribbon();
  Form();
  Grid();
  PageControl();
  Scheduler();
  VerticalGrid();
  NavBar();
  NavPane();
  PrintingSystem();
  // The move is needed in writing: skin_ is a member, which a plain return would copy with all its
  // images.
  return std::move(skin_);
}

// The lowest contrast between a text colour and the face pixels under the content area of a
// frame (translucent pixels taken over the window background).
double FaceContrast(const Element& e, const Palette& p, int image, State s, Color text, Rgba* worst) {
  const Image& im = e.image;
  int fw = im.FrameWidth(e.imageCount), fh = im.FrameHeight(e.imageCount);
  int index = 0, k = 0;
  for (int o = 0; o <= CP; ++o)
    if (im.states & (1u << o)) {
      // The place of the state among those the image has, counted in the same rising order as
      // Strip lays them out. A state the image doesn't have leaves index at 0, and the first frame
      // is measured instead.
      if (o == s) index = k;
      ++k;
    }
  // Counts the frames before the wanted one and steps across the strip by whole frames, so it
  // holds for horizontal strips. For the button, 24 wide, image 0 with index 2 starts at 48.
  int ox = (image * im.StateCount() + index) * fw;
  double lowest = 100;
  // One column, down the middle of the frame, is enough where the face changes from top to bottom
  // only.
  int x = ox + fw / 2;
  // Rows under the offsets carry no text and are passed over: the button, 22 high with offsets of
  // 3, is measured from row 3 to row 18.
  for (int y = std::max(0, e.contentOffset.top); y < fh - std::max(0, e.contentOffset.bottom); ++y) {
    Rgba px = im.texture.At(x, y);
    // The pixel's colour is laid over the window by its alpha, so a clear pixel counts as plain
    // window.
    Rgba on = Mix(p.window, WithAlpha(px, 255), px.a / 255.0);
    double c = Contrast(FromColor(text), on);
    // The background goes out together with the lowest value. With no row to measure, worst is
    // left unwritten and the result is 100.
    if (c < lowest) lowest = c, *worst = on;
  }
  return lowest;
}

Color PropertyColor(const Element& e, const std::string& name) {
  // The first property of that name counts; a missing one gives kDefault and not an error.
  for (const Property& p : e.properties)
    if (p.name == name) return p.color;
  return kDefault;
}

}  // namespace

// The Builder refers to the description without copying it and is gone when this line ends, so
// nothing in the result depends on the caller's description.
Skin BuildSkin(const Description& description) { return Builder(description).Build(); }

Raster DefaultSkinIcon(int size) {
  // Needs no skin: a local description lends its palette, of which just the five colours set here
  // are used.
  Description d;
  d.palette.faceLight = {236, 236, 236, 255}, d.palette.faceDark = {200, 200, 200, 255};
  d.palette.border = {128, 128, 128, 255}, d.palette.caption = {150, 160, 175, 255}, d.palette.accent = {90, 110, 140, 255};
  Raster r(size, size);
  double k = size / 16.0;
  FillRoundRect(r, 1 * k, 1 * k, 15 * k, 15 * k, 2.5 * k, d.palette.faceLight, d.palette.faceDark);
  StrokeRoundRect(r, 1 * k, 1 * k, 15 * k, 15 * k, 2.5 * k, std::max(1.0, k * 0.75), d.palette.border);
  // Three upright bars, each 2.5 wide with a gap of 1: at size 16 they run from 3 to 5.5, from 6.5
  // to 9 and from 10 to 12.5, all scaled by k.
  for (int i = 0; i < 3; ++i) FillRoundRect(r, (3 + i * 3.5) * k, 4 * k, (5.5 + i * 3.5) * k, 12 * k, 0.8 * k, d.palette.accent, d.palette.caption);
  return r;
}

std::vector<TextOnFace> PoorContrast(const Skin& skin, double minimum) {
  std::vector<TextOnFace> poor;
  // The palette's window colour is the form's content colour.
  Palette p;
  // The groups and elements fetched here and below are used without a test, so the skin has to
  // hold them under these names, as one from BuildSkin does.
  const Group* form = skin.FindGroup("Form");
  p.window = FromColor(form->Find("FormContent")->color);
  // Adds an entry when the contrast is below the minimum, with the background on which the text
  // reads worst, so a caller can show the exact pair. FaceContrast has written that background
  // whenever it returns a measured ratio.
  auto check = [&](const std::string& what, const Element& e, int image, State s, Color text) {
    Rgba worst;
    if (FaceContrast(e, p, image, s, text, &worst) < minimum) poor.push_back({what, text, worst});
  };
  const Element& button = *skin.FindGroup("Common")->Find("Button");
  // D is left out, as a disabled text is meant to be fainter and is held to its own, lower ratio
  // when it is made.
  for (State s : {N, H, P, A}) check("button caption", button, 0, s, button.textColor);
  const Element& caption = *form->Find("FormCaption");
  check("active caption", caption, 0, A, caption.textColor);
  for (const Property& prop : form->properties)
    if (prop.name == "TextColorInactive") check("inactive caption", caption, 0, AD, prop.color);
  const Element& tab = *skin.FindGroup("PageControl")->Find("TabHeader");
  check("tab", tab, 0, N, PropertyColor(tab, "TextColor"));
  check("hot tab", tab, 0, H, PropertyColor(tab, "TextColorHot"));
  // P is the selected tab in this strip, not a pressed one, hence the selected colour.
  check("selected tab", tab, 0, P, PropertyColor(tab, "TextColorSelected"));
  const Element& status = *skin.FindGroup("Bars")->Find("StatusBar");
  check("status text", status, 0, N, status.textColor);
  auto colour = [&](const char* n) {
    // Named colours are searched in order, and a name the skin doesn't have gives kDefault.
    for (const auto& [name, c] : skin.colors)
      if (name == n) return c;
    return kDefault;
  };
  // For a text and a background that are both plain colours of the skin: there is no image to
  // sample, so the two are compared directly and the background is reported as it stands.
  auto pair = [&](const char* what, Color text, Color face) {
    if (Contrast(FromColor(text), FromColor(face)) < minimum) poor.push_back({what, text, FromColor(face)});
  };
  pair("content text", colour("ContentTextColor"), colour("ContentColor"));
  pair("selection text", colour("SelectionTextColor"), colour("SelectionColor"));
  return poor;
}

}  // namespace skingen
