/*
 * Implements the colour maths declared in the header. Forward: sRGB channels are linearised to
 * 0..100 and passed through CAM16 under a cached standard viewing condition, which gives hue and
 * chroma, while L* of the same colour gives tone. Reverse: solveHct first runs a short Newton
 * iteration on J until the luminance matches the requested tone. When that leaves the gamut, it
 * bisects along the boundary of the RGB cube's slice at that luminance until the hue matches.
 * TonalPalette calls solveHct again for every tone, and the contrast helpers work only on Y
 * derived from tones. ViewingConditions::standard is built once and shared by the Cam16 defaults
 * and the solver.
 */
#include "config/theme/hct.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace theme {

namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

constexpr double kPi = std::numbers::pi;

constexpr Vec3 kWhitePointD65 {95.047, 100.0, 108.883};

constexpr Mat3 kSrgbToXyz {{
    {0.41233895, 0.35762064, 0.18051042},
    {0.2126, 0.7152, 0.0722},
    {0.01932141, 0.11916382, 0.95034478},
}};

constexpr Mat3 kXyzToSrgb {{
    {3.2413774792388685, -1.5376652402851851, -0.49885366846268053},
    {-0.9691452513005321, 1.8758853451067872, 0.04156585616912061},
    {0.05562093689691305, -0.20395524564742123, 1.0571799111220335},
}};

// CAT16: XYZ to cone responses, and back.
constexpr Mat3 kXyzToCone {{
    {0.401288, 0.650173, -0.051461},
    {-0.250268, 1.204414, 0.045854},
    {-0.002079, 0.048952, 0.953127},
}};

constexpr Mat3 kConeToXyz {{
    {1.86206786, -1.01125463, 0.14918677},
    {0.38752654, 0.62144744, -0.00897398},
    {-0.01584150, -0.03412294, 1.04996444},
}};

// The solver works on linear RGB directly: these fold sRGB->XYZ, CAT16 and the standard
// conditions' illuminant discount (rgbD * FL / 100) into one matrix, plus its inverse.
constexpr Mat3 kScaledDiscountFromLinrgb {{
    {0.001200833568784504, 0.002389694492170889, 0.0002795742885861124},
    {0.0005891086651375999, 0.0029785502573438758, 0.0003270666104008398},
    {0.00010146692491640572, 0.0005364214359186694, 0.0032979401770712076},
}};

constexpr Mat3 kLinrgbFromScaledDiscount {{
    {1373.2198709594231, -1100.4251190754821, -7.278681089101213},
    {-271.815969077903, 559.6580465940733, -32.46047482791194},
    {1.9622899599665666, -57.173814538844006, 308.7233197812385},
}};

constexpr Vec3 kYFromLinrgb {0.2126, 0.7152, 0.0722};

// Row-major matrix times column vector: each output component is one row dotted with v.
Vec3 multiply(const Mat3 &m, const Vec3 &v)
{
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// Returns 0 for 0, so a zero component stays zero through the signed compression formulas below.
double signum(double x)
{
    return x < 0 ? -1.0 : (x == 0 ? 0.0 : 1.0);
}

// Amounts outside 0..1 extrapolate; the callers in ViewingConditions::make keep them in range for
// surround 0..2.
double lerp(double start, double stop, double amount)
{
    return (1.0 - amount) * start + amount * stop;
}

// CIE L* companding.
constexpr double kEpsilon = 216.0 / 24389.0;
constexpr double kKappa = 24389.0 / 27.0;

// Cube root above the threshold, linear segment below it; for example t = 1 gives 1, so
// lstarFromY(100) = 116 - 16 = 100.
double labF(double t)
{
    return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0;
}

// Tests the cube of ft against the same threshold as labF, so the two pieces join at the same
// point in both directions.
double labInvF(double ft)
{
    const double cube = ft * ft * ft;
    return cube > kEpsilon ? cube : (116.0 * ft - 16.0) / kKappa;
}

// Each channel is rounded and clamped by delinearized, so values slightly outside 0..100 saturate
// instead of wrapping in argbFromRgb.
Argb argbFromLinrgb(const Vec3 &linrgb)
{
    return argbFromRgb(delinearized(linrgb[0]), delinearized(linrgb[1]), delinearized(linrgb[2]));
}

// Cone responses are scaled by the per-channel discount rgbD, then compressed with the luminance
// factor fl; signum keeps negative cone values negative.
Cam16 camFromXyz(const Vec3 &xyz, const ViewingConditions &vc)
{
    const Vec3 cone = multiply(kXyzToCone, xyz);
    Vec3 adapted {};
    for (int i = 0; i < 3; ++i) {
        const double discounted = vc.rgbD[i] * cone[i];
        const double f = std::pow(vc.fl * std::fabs(discounted) / 100.0, 0.42);
        adapted[i] = signum(discounted) * 400.0 * f / (f + 27.13);
    }
    const auto [ra, ga, ba] = adapted;

    // a and b are the opponent axes whose angle is the hue; u and p2 feed the chroma and lightness
    // correlates.
    const double a = (11.0 * ra + -12.0 * ga + ba) / 11.0; // red-green
    const double b = (ra + ga - 2.0 * ba) / 9.0; // yellow-blue
    const double u = (20.0 * ra + 20.0 * ga + 21.0 * ba) / 20.0;
    const double p2 = (40.0 * ra + 20.0 * ga + ba) / 20.0;

    const double hue = sanitizeDegrees(std::atan2(b, a) * 180.0 / kPi);
    const double hueRadians = hue * kPi / 180.0;

    const double ac = p2 * vc.nbb;
    // J measures the achromatic response against white's aw, so a colour with ac equal to aw gets
    // J = 100.
    const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
    const double q = (4.0 / vc.c) * std::sqrt(j / 100.0) * (vc.aw + 4.0) * vc.flRoot;
    const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
    const double eHue = 0.25 * (std::cos(huePrime * kPi / 180.0 + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
    const double t = p1 * std::sqrt(a * a + b * b) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    const double chroma = alpha * std::sqrt(j / 100.0);
    const double m = chroma * vc.flRoot;
    const double s = 50.0 * std::sqrt((alpha * vc.c) / (vc.aw + 4.0));
    // jstar, and astar and bstar built from mstar along the hue, are the uniform-space
    // coordinates.
    const double jstar = (1.0 + 100.0 * 0.007) * j / (1.0 + 0.007 * j);
    const double mstar = std::log(1.0 + 0.0228 * m) / 0.0228;
    // The order must follow Cam16's field order: hue, chroma, j, q, m, s, jstar, astar, bstar.
    return {
        hue, chroma, j, q, m, s, jstar, mstar * std::cos(hueRadians), mstar * std::sin(hueRadians)};
}

// ---- HCT solver -------------------------------------------------------------------------------
// Newton iteration on J for in-gamut requests; otherwise bisection along the edge of the sRGB
// cube's slice at the requested Y, which is where the most chroma for that hue lives.

// Linear values at which each 8-bit channel rounds up; bisecting over these planes lands on
// exact channel boundaries.
const std::array<double, 255> &criticalPlanes()
{
    // Filled once on first use. Entry i is the linear value (0..100) of channel value i + 0.5, the
    // point where rounding moves from i to i + 1; for example entry 0 is 0.5 / 255 / 12.92 * 100 ≈
    // 0.0152.
    static const std::array<double, 255> planes = [] {
        std::array<double, 255> out {};
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double normalized = (static_cast<double>(i) + 0.5) / 255.0;
            out[i] = normalized <= 0.040449936
                ? normalized / 12.92 * 100.0
                : std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
        }
        return out;
    }();
    return planes;
}

double sanitizeRadians(double angle)
{
    // Adding 8π first keeps the fmod argument positive for angles above -8π, so the result lies in
    // [0, 2π).
    return std::fmod(angle + kPi * 8.0, kPi * 2.0);
}

// Same curve as delinearized but without rounding or clamping; bisectToLimit needs the fractional
// 0..255 position to find the planes between two points.
double trueDelinearized(double linear)
{
    const double normalized = linear / 100.0;
    const double v = normalized <= 0.0031308 ? normalized * 12.92
                                             : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    return v * 255.0;
}

// No fl factor here, because kScaledDiscountFromLinrgb already folds fl / 100 into the input.
double chromaticAdaptation(double component)
{
    const double af = std::pow(std::fabs(component), 0.42);
    return signum(component) * 400.0 * af / (af + 27.13);
}

// The max keeps the base at 0 when the magnitude exceeds 400, where the fraction would turn
// negative.
double inverseChromaticAdaptation(double adapted)
{
    const double abs = std::fabs(adapted);
    const double base = std::max(0.0, 27.13 * abs / (400.0 - abs));
    return signum(adapted) * std::pow(base, 1.0 / 0.42);
}

// CAM16 hue, in radians, of a linear RGB colour.
double hueOf(const Vec3 &linrgb)
{
    const Vec3 sd = multiply(kScaledDiscountFromLinrgb, linrgb);
    const double ra = chromaticAdaptation(sd[0]);
    const double ga = chromaticAdaptation(sd[1]);
    const double ba = chromaticAdaptation(sd[2]);
    const double a = (11.0 * ra + -12.0 * ga + ba) / 11.0;
    const double b = (ra + ga - 2.0 * ba) / 9.0;
    return std::atan2(b, a);
}

// True when, turning counterclockwise from a, b comes before c; for example a = 0.1, b = 0.2, c =
// 6.0 gives 0.1 < 5.9, so true.
bool areInCyclicOrder(double a, double b, double c)
{
    return sanitizeRadians(b - a) < sanitizeRadians(c - a);
}

bool isBounded(double x)
{
    return 0.0 <= x && x <= 100.0;
}

constexpr Vec3 kNoVertex {-1.0, -1.0, -1.0};

// The n-th (0..11) candidate vertex of the polygon where the plane Y = y cuts the RGB cube:
// two channels pinned at 0 or 100, the third solved for y.
Vec3 nthVertex(double y, int n)
{
    // n / 4 picks the free channel (0..3 red, 4..7 green, 8..11 blue), and n % 4 picks the pinned
    // pair. For n = 5 and y = 50: green is free, blue = 0, red = 100, and green = (50 - 21.26) /
    // 0.7152 ≈ 40.2.
    const double first = n % 4 <= 1 ? 0.0 : 100.0;
    const double second = n % 2 == 0 ? 0.0 : 100.0;
    const int free = n < 4 ? 0 : (n < 8 ? 1 : 2);
    Vec3 v {};
    // Pinned channels follow the free one cyclically: (g, b), (b, r), (r, g).
    v[(free + 1) % 3] = first;
    v[(free + 2) % 3] = second;
    double rest = y;
    for (int i = 0; i < 3; ++i) {
        if (i != free) {
            rest -= v[i] * kYFromLinrgb[i];
        }
    }
    v[free] = rest / kYFromLinrgb[free];
    // A free channel outside 0..100 means the plane misses that cube edge; callers detect
    // kNoVertex by its negative first channel.
    return isBounded(v[free]) ? v : kNoVertex;
}

// The two polygon vertices whose hues bracket the target hue.
std::array<Vec3, 2> bisectToSegment(double y, double targetHue)
{
    Vec3 left = kNoVertex;
    Vec3 right = kNoVertex;
    double leftHue = 0.0;
    double rightHue = 0.0;
    bool initialized = false;
    // The second valid vertex is always taken, so left and right form an arc. After that, only
    // vertices whose hue lies inside the current arc are used, and each replaces whichever end
    // keeps the target inside.
    bool uncut = true;
    for (int n = 0; n < 12; ++n) {
        const Vec3 mid = nthVertex(y, n);
        if (mid[0] < 0) {
            continue;
        }
        const double midHue = hueOf(mid);
        if (!initialized) {
            left = right = mid;
            leftHue = rightHue = midHue;
            initialized = true;
            continue;
        }
        if (uncut || areInCyclicOrder(leftHue, midHue, rightHue)) {
            uncut = false;
            if (areInCyclicOrder(leftHue, targetHue, midHue)) {
                right = mid;
                rightHue = midHue;
            } else {
                left = mid;
                leftHue = midHue;
            }
        }
    }
    return {left, right};
}

// Moves along source→target by the fraction that brings the axis coordinate to `coordinate`. Needs
// target[axis] != source[axis]; bisectToLimit skips axes where they are equal.
Vec3 pointOnSegmentAt(const Vec3 &source, double coordinate, const Vec3 &target, int axis)
{
    const double t = (coordinate - source[axis]) / (target[axis] - source[axis]);
    return {source[0] + (target[0] - source[0]) * t, source[1] + (target[1] - source[1]) * t,
            source[2] + (target[2] - source[2]) * t};
}

// Plane k sits at channel value k + 0.5, hence the -0.5 offsets. For example, l = 10.2 and r =
// 200.7 on a rising axis give lPlane 9 and rPlane 201. Eight halvings are enough to close any
// range of the 255 planes.
Vec3 bisectToLimit(double y, double targetHue)
{
    auto [left, right] = bisectToSegment(y, targetHue);
    double leftHue = hueOf(left);
    const auto &planes = criticalPlanes();
    for (int axis = 0; axis < 3; ++axis) {
        // With no change along this axis there is no plane to cross, and interpolating would
        // divide by zero.
        if (left[axis] == right[axis]) {
            continue;
        }
        int lPlane = 0;
        int rPlane = 0;
        const double l = trueDelinearized(left[axis]);
        const double r = trueDelinearized(right[axis]);
        if (left[axis] < right[axis]) {
            lPlane = static_cast<int>(std::floor(l - 0.5));
            rPlane = static_cast<int>(std::ceil(r - 0.5));
        } else {
            lPlane = static_cast<int>(std::ceil(l - 0.5));
            rPlane = static_cast<int>(std::floor(r - 0.5));
        }
        for (int i = 0; i < 8 && std::abs(rPlane - lPlane) > 1; ++i) {
            const int mPlane = static_cast<int>(std::floor((lPlane + rPlane) / 2.0));
            const Vec3 mid
                = pointOnSegmentAt(left, planes[static_cast<std::size_t>(mPlane)], right, axis);
            const double midHue = hueOf(mid);
            // Keeps the target hue between leftHue and the hue of the new right end, as in
            // bisectToSegment.
            if (areInCyclicOrder(leftHue, targetHue, midHue)) {
                right = mid;
                rPlane = mPlane;
            } else {
                left = mid;
                leftHue = midHue;
                lPlane = mPlane;
            }
        }
    }
    // The midpoint of the final segment, which lies within one channel step of the boundary on
    // every refined axis.
    return {(left[0] + right[0]) / 2.0, (left[1] + right[1]) / 2.0, (left[2] + right[2]) / 2.0};
}

// 0 when the request is out of gamut (or the iteration did not settle).
Argb findResultByJ(double hueRadians, double chroma, double y)
{
    const ViewingConditions &vc = ViewingConditions::standard();
    // Only J changes between rounds, so the hue terms are computed once. For tone 50, y ≈ 18.42
    // gives a start of j ≈ 47.2.
    double j = std::sqrt(y) * 11.0; // initial estimate
    const double tInnerCoeff = 1.0 / std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    const double eHue = 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double hSin = std::sin(hueRadians);
    const double hCos = std::cos(hueRadians);
    for (int round = 0; round < 5; ++round) {
        const double jNormalized = j / 100.0;
        // Zero chroma or J gives alpha 0, which avoids dividing by sqrt(0).
        const double alpha = chroma == 0.0 || j == 0.0 ? 0.0 : chroma / std::sqrt(jNormalized);
        const double t = std::pow(alpha * tInnerCoeff, 1.0 / 0.9);
        const double ac = vc.aw * std::pow(jNormalized, 1.0 / vc.c / vc.z);
        const double p2 = ac / vc.nbb;
        const double gamma
            = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
        const double a = gamma * hCos;
        const double b = gamma * hSin;
        // Undoes the opponent step; the adapted responses are then expanded and mapped to linear
        // RGB by the folded inverse matrix.
        const double ra = (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0;
        const double ga = (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0;
        const double ba = (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0;
        const Vec3 linrgb
            = multiply(kLinrgbFromScaledDiscount,
                       {inverseChromaticAdaptation(ra), inverseChromaticAdaptation(ga),
                        inverseChromaticAdaptation(ba)});
        // A negative channel means this hue and chroma are out of gamut at this J. Returning 0 is
        // an unambiguous failure signal, because argbFromRgb always sets alpha to 0xFF.
        if (linrgb[0] < 0 || linrgb[1] < 0 || linrgb[2] < 0) {
            return 0;
        }
        const double fnj = kYFromLinrgb[0] * linrgb[0] + kYFromLinrgb[1] * linrgb[1]
            + kYFromLinrgb[2] * linrgb[2];
        // A non-positive Y would make the Newton step below divide by zero or move J the wrong
        // way.
        if (fnj <= 0) {
            return 0;
        }
        // The answer is accepted once Y is within 0.002 or on the fifth round, but only if no
        // channel exceeds 100 by more than 0.01.
        if (round == 4 || std::fabs(fnj - y) < 0.002) {
            if (linrgb[0] > 100.01 || linrgb[1] > 100.01 || linrgb[2] > 100.01) {
                return 0;
            }
            return argbFromLinrgb(linrgb);
        }
        // Newton step, approximating fn'(j) by 2 * fn(j) / j.
        j = j - (fnj - y) * j / (2.0 * fnj);
    }
    return 0;
}

} // namespace

// For example 0 → 0 and 255 → 100; below the threshold the curve is linear.
double linearized(int component)
{
    const double normalized = component / 255.0;
    return normalized <= 0.040449936 ? normalized / 12.92 * 100.0
                                     : std::pow((normalized + 0.055) / 1.055, 2.4) * 100.0;
}

int delinearized(double linear)
{
    const double normalized = linear / 100.0;
    const double v = normalized <= 0.0031308 ? normalized * 12.92
                                             : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    return std::clamp(static_cast<int>(std::round(v * 255.0)), 0, 255);
}

// For example L* 50 → Y ≈ 18.42 and L* 100 → Y 100.
double yFromLstar(double lstar)
{
    return 100.0 * labInvF((lstar + 16.0) / 116.0);
}

double lstarFromY(double y)
{
    return labF(y / 100.0) * 116.0 - 16.0;
}

// Only the Y row of the sRGB→XYZ matrix matters for L*.
double lstarFromArgb(Argb argb)
{
    const Vec3 linear {linearized(redOf(argb)), linearized(greenOf(argb)),
                       linearized(blueOf(argb))};
    return lstarFromY(multiply(kSrgbToXyz, linear)[1]);
}

Argb argbFromLstar(double lstar)
{
    const int component = delinearized(yFromLstar(lstar));
    return argbFromRgb(component, component, component);
}

// fmod keeps the sign, so negative results are shifted up: -30 → 330, and 720 → 0.
double sanitizeDegrees(double degrees)
{
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0.0 ? degrees + 360.0 : degrees;
}

ViewingConditions ViewingConditions::make(const std::array<double, 3> &whitePoint,
                                          double adaptingLuminance, double backgroundLstar,
                                          double surround, bool discountingIlluminant)
{
    // Very dark backgrounds break the model's assumptions; clamp as CAM16 practice suggests.
    backgroundLstar = std::max(30.0, backgroundLstar);
    const Vec3 rgbW = multiply(kXyzToCone, whitePoint);
    const double f = 0.8 + surround / 10.0;
    const double c
        = f >= 0.9 ? lerp(0.59, 0.69, (f - 0.9) * 10.0) : lerp(0.525, 0.59, (f - 0.8) * 10.0);
    double d = discountingIlluminant
        ? 1.0
        : f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
    // d is the degree of adaptation, kept in 0..1 because it weights the blend of full and no
    // white-point discount below.
    d = std::clamp(d, 0.0, 1.0);

    ViewingConditions vc;
    vc.nc = f;
    vc.c = c;
    for (int i = 0; i < 3; ++i) {
        // d = 1 scales each cone channel fully to white (100 / rgbW); d = 0 leaves it unchanged
        // (1).
        vc.rgbD[i] = d * (100.0 / rgbW[i]) + 1.0 - d;
    }
    const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
    const double k4 = k * k * k * k;
    const double k4f = 1.0 - k4;
    vc.fl = k4 * adaptingLuminance + 0.1 * k4f * k4f * std::pow(5.0 * adaptingLuminance, 1.0 / 3.0);
    vc.flRoot = std::pow(vc.fl, 0.25);
    // n is the background luminance relative to white; L* 50 against Y 100 gives n ≈ 0.184.
    vc.n = yFromLstar(backgroundLstar) / whitePoint[1];
    vc.z = 1.48 + std::sqrt(vc.n);
    vc.nbb = 0.725 / std::pow(vc.n, 0.2);
    vc.ncb = vc.nbb;
    Vec3 rgbA {};
    for (int i = 0; i < 3; ++i) {
        const double factor = std::pow(vc.fl * vc.rgbD[i] * rgbW[i] / 100.0, 0.42);
        rgbA[i] = 400.0 * factor / (factor + 27.13);
    }
    // aw is white's achromatic response; camFromXyz and the inverses measure J against it.
    vc.aw = (40.0 * rgbA[0] + 20.0 * rgbA[1] + rgbA[2]) / 20.0 * vc.nbb;
    return vc;
}

const ViewingConditions &ViewingConditions::standard()
{
    // Built once on first use; the adapting luminance comes to about 200 / π × 0.1842 ≈ 11.73.
    static const ViewingConditions vc
        = make(kWhitePointD65, 200.0 / kPi * yFromLstar(50.0) / 100.0, 50.0, 2.0, false);
    return vc;
}

Cam16 Cam16::fromArgb(Argb argb, const ViewingConditions &vc)
{
    const Vec3 linear {linearized(redOf(argb)), linearized(greenOf(argb)),
                       linearized(blueOf(argb))};
    return camFromXyz(multiply(kSrgbToXyz, linear), vc);
}

// Derives the other correlates from J, chroma and hue with the same formulas as camFromXyz,
// without checking the gamut.
Cam16 Cam16::fromJch(double j, double chroma, double hue, const ViewingConditions &vc)
{
    const double q = (4.0 / vc.c) * std::sqrt(j / 100.0) * (vc.aw + 4.0) * vc.flRoot;
    const double m = chroma * vc.flRoot;
    const double alpha = chroma / std::sqrt(j / 100.0);
    const double s = 50.0 * std::sqrt((alpha * vc.c) / (vc.aw + 4.0));
    const double hueRadians = hue * kPi / 180.0;
    const double jstar = (1.0 + 100.0 * 0.007) * j / (1.0 + 0.007 * j);
    const double mstar = std::log(1.0 + 0.0228 * m) / 0.0228;
    return {
        hue, chroma, j, q, m, s, jstar, mstar * std::cos(hueRadians), mstar * std::sin(hueRadians)};
}

// Same algebra as findResultByJ, but with the separate cone→XYZ and XYZ→sRGB matrices and full fl
// and rgbD undoing, under any viewing conditions.
Argb Cam16::toArgb(const ViewingConditions &vc) const
{
    const double alpha = (chroma == 0.0 || j == 0.0) ? 0.0 : chroma / std::sqrt(j / 100.0);
    const double t = std::pow(alpha / std::pow(1.64 - std::pow(0.29, vc.n), 0.73), 1.0 / 0.9);
    const double hRad = hue * kPi / 180.0;
    const double eHue = 0.25 * (std::cos(hRad + 2.0) + 3.8);
    const double ac = vc.aw * std::pow(j / 100.0, 1.0 / vc.c / vc.z);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double p2 = ac / vc.nbb;
    const double hSin = std::sin(hRad);
    const double hCos = std::cos(hRad);
    const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
    const double a = gamma * hCos;
    const double b = gamma * hSin;
    const Vec3 adapted {(460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0,
                        (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0,
                        (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0};
    Vec3 cone {};
    for (int i = 0; i < 3; ++i) {
        const double base
            = std::max(0.0, 27.13 * std::fabs(adapted[i]) / (400.0 - std::fabs(adapted[i])));
        cone[i] = signum(adapted[i]) * (100.0 / vc.fl) * std::pow(base, 1.0 / 0.42) / vc.rgbD[i];
    }
    return argbFromLinrgb(multiply(kXyzToSrgb, multiply(kConeToXyz, cone)));
}

Argb solveHct(double hue, double chroma, double tone)
{
    // Near-zero chroma, or tones at the very ends, are answered with the grey of that L*, where
    // hue has no meaning.
    if (chroma < 0.0001 || tone < 0.0001 || tone > 99.9999) {
        return argbFromLstar(tone);
    }
    const double hueRadians = sanitizeDegrees(hue) / 180.0 * kPi;
    const double y = yFromLstar(tone);
    // The Newton solve succeeds when the request is in gamut; otherwise bisection returns the
    // boundary colour at that tone and hue.
    if (const Argb exact = findResultByJ(hueRadians, chroma, y); exact != 0) {
        return exact;
    }
    return argbFromLinrgb(bisectToLimit(y, hueRadians));
}

Hct::Hct(double hue, double chroma, double tone)
    : Hct(solveHct(hue, chroma, tone))
{ }

Hct::Hct(Argb argb)
    : m_argb(argb)
{
    // Hue and chroma come from CAM16, but tone comes from L* of the rounded ARGB, so the getters
    // describe the 8-bit colour actually produced.
    const Cam16 cam = Cam16::fromArgb(argb);
    m_hue = cam.hue;
    m_chroma = cam.chroma;
    m_tone = lstarFromArgb(argb);
}

Hct Hct::fromArgb(Argb argb)
{
    return Hct(argb);
}

TonalPalette::TonalPalette(double hue, double chroma)
    : m_hue(hue)
    , m_chroma(chroma)
{ }

// Keeps the colour's hue and chroma and drops its tone; each tone() call supplies its own.
TonalPalette TonalPalette::fromArgb(Argb argb)
{
    const Hct hct = Hct::fromArgb(argb);
    return {hct.hue(), hct.chroma()};
}

// Nothing is cached: every call runs the full solver, and a chroma the tone cannot reach is
// lowered to the gamut boundary.
Argb TonalPalette::tone(double tone) const
{
    return solveHct(m_hue, m_chroma, tone);
}

namespace contrast {

namespace {
// WCAG ratio on the 0..100 scale, hence +5 instead of 0.05; the order of the arguments does not
// matter, and Y 100 against 0 gives 105 / 5 = 21.
double ratioOfYs(double y1, double y2)
{
    const double lighterY = std::max(y1, y2);
    const double darkerY = std::min(y1, y2);
    return (lighterY + 5.0) / (darkerY + 5.0);
}
} // namespace

double ratioOfTones(double toneA, double toneB)
{
    return ratioOfYs(yFromLstar(std::clamp(toneA, 0.0, 100.0)),
                     yFromLstar(std::clamp(toneB, 0.0, 100.0)));
}

// The +/-0.4 margins keep the ratio after the result is rounded into 8-bit sRGB.
double lighter(double tone, double ratio)
{
    if (tone < 0.0 || tone > 100.0) {
        return -1.0;
    }
    const double darkY = yFromLstar(tone);
    // Tone 50 with ratio 4.5 needs lightY = 4.5 × 23.42 − 5 ≈ 100.39, which maps above L* 100, so
    // the result is -1.
    const double lightY = ratio * (darkY + 5.0) - 5.0;
    const double real = ratioOfYs(lightY, darkY);
    // Gives -1 when the luminance reached falls short of the ratio by more than 0.04.
    if (real < ratio && std::fabs(real - ratio) > 0.04) {
        return -1.0;
    }
    const double result = lstarFromY(lightY) + 0.4;
    return (result < 0.0 || result > 100.0) ? -1.0 : result;
}

double darker(double tone, double ratio)
{
    if (tone < 0.0 || tone > 100.0) {
        return -1.0;
    }
    const double lightY = yFromLstar(tone);
    // Tone 50 with ratio 3 gives darkY = 23.42 / 3 − 5 ≈ 2.81, about L* 19.3, returned as about
    // 18.9 after the margin.
    const double darkY = (lightY + 5.0) / ratio - 5.0;
    const double real = ratioOfYs(lightY, darkY);
    if (real < ratio && std::fabs(real - ratio) > 0.04) {
        return -1.0;
    }
    const double result = lstarFromY(darkY) - 0.4;
    return (result < 0.0 || result > 100.0) ? -1.0 : result;
}

double lighterUnsafe(double tone, double ratio)
{
    const double safe = lighter(tone, ratio);
    // lighter returns -1 when the ratio is out of reach, so any negative value means fall back to
    // white.
    return safe < 0.0 ? 100.0 : safe;
}

double darkerUnsafe(double tone, double ratio)
{
    const double safe = darker(tone, ratio);
    // Any negative result from darker means fall back to black.
    return safe < 0.0 ? 0.0 : safe;
}

} // namespace contrast

} // namespace theme
