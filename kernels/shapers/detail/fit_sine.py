#!/usr/bin/env python3
"""Coefficients of the wave shaper's sine: sin(t) ~ t + t^3 (c3 + t^2 (c5 + t^2 (c7 + t^2 c9)))
over 0 <= t <= T, with the relative error made equal-ripple by the Remez exchange.

With s = t^2 the form is t (1 + s Q(s)), so Q is fitted to h(s) = (sin(t)/t - 1)/s under the weight
s t / sin(t), which turns the error of Q into the relative error of the sine. The constants are
printed rounded to float, as the shaper keeps them, with the relative error of the float
coefficients evaluated in double. Run: python3 fit_sine.py
"""

import math
import struct

T = 1.5725  # a little beyond pi/2: the curve argument reaches pi/2 up to a few roundings
DEGREE = 3  # Q of degree 3: four coefficients c3..c9


def h(s):
    if s < 1e-6:
        # Series of (sin t / t - 1) / s near 0, to avoid the cancellation.
        return -1.0 / 6.0 + s / 120.0 - s * s / 5040.0
    t = math.sqrt(s)
    return (math.sin(t) / t - 1.0) / s


def weight(s):
    if s < 1e-12:
        return 0.0
    t = math.sqrt(s)
    return s * t / math.sin(t)


def solve(matrix, rhs):
    n = len(rhs)
    a = [row[:] + [rhs[i]] for i, row in enumerate(matrix)]
    for col in range(n):
        pivot = max(range(col, n), key=lambda r: abs(a[r][col]))
        a[col], a[pivot] = a[pivot], a[col]
        for r in range(n):
            if r != col:
                f = a[r][col] / a[col][col]
                for c in range(col, n + 1):
                    a[r][c] -= f * a[col][c]
    return [a[i][n] / a[i][i] for i in range(n)]


def poly(coefficients, s):
    value = 0.0
    for c in reversed(coefficients):
        value = value * s + c
    return value


def error(coefficients, s):
    return (poly(coefficients, s) - h(s)) * weight(s)


def remez():
    top = T * T
    count = DEGREE + 2
    # Chebyshev points as the first reference.
    points = [0.5 * top * (1 - math.cos(math.pi * i / (count - 1))) for i in range(count)]
    points[0] = 1e-4 * top
    grid = [top * (i / 20000.0) ** 1.0 for i in range(1, 20001)]
    for _ in range(30):
        matrix = []
        rhs = []
        for i, s in enumerate(points):
            w = weight(s)
            matrix.append([w * s ** k for k in range(DEGREE + 1)] + [(-1) ** i])
            rhs.append(w * h(s))
        solution = solve(matrix, rhs)
        coefficients = solution[:-1]
        # New reference: the extrema of the error between its sign changes.
        values = [error(coefficients, s) for s in grid]
        extrema = []
        start = 0
        for i in range(1, len(grid) + 1):
            if i == len(grid) or (values[i] > 0) != (values[start] > 0):
                best = max(range(start, i), key=lambda j: abs(values[j]))
                extrema.append(grid[best])
                start = i
        while len(extrema) > count:
            # Drop the smaller of the ends.
            if abs(error(coefficients, extrema[0])) < abs(error(coefficients, extrema[-1])):
                extrema.pop(0)
            else:
                extrema.pop()
        if len(extrema) == count:
            points = extrema
    return coefficients


def to_float(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def main():
    coefficients = remez()
    rounded = [to_float(c) for c in coefficients]
    worst = 0.0
    for i in range(1, 200001):
        t = T * i / 200000.0
        s = t * t
        approximation = t * (1.0 + s * poly(rounded, s))
        worst = max(worst, abs(approximation / math.sin(t) - 1.0))
    for k, c in enumerate(rounded):
        print("c%d = %.9g  (float %s)" % (2 * k + 3, c, repr(c)))
    print("relative error of the float coefficients in exact arithmetic: %.3g" % worst)


if __name__ == "__main__":
    main()
