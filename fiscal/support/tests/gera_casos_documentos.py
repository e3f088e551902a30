#!/usr/bin/env python3
"""Check digits computed on their own, from the issuers' published rules, for the
document tests: CPF and CNPJ (Receita Federal), GTIN (GS1), the IBGE
municipality digit, PIS, RENAVAM, CNS, Luhn card numbers and the state
registration of each of the 27 states (each state's own published method,
written out state by state, not the table our engine reads).

Run it to print the C++ rows pasted into test_validador*.cpp. The random bodies
are seeded, so the output is stable. It also checks the published examples
listed at the end of this file against the rules.
"""
import random

rnd = random.Random(8)


def digs(s):
    return [int(c) for c in s]


def mod11_dv(total):
    r = total % 11
    return 0 if r < 2 else 11 - r


# --- Receita Federal -------------------------------------------------------

def cpf_dv(base9):
    d = digs(base9)
    d1 = mod11_dv(sum(v * w for v, w in zip(d, range(10, 1, -1))))
    d2 = mod11_dv(sum(v * w for v, w in zip(d + [d1], range(11, 1, -1))))
    return f"{d1}{d2}"


def cnpj_dv(base12):
    w1 = [5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2]
    w2 = [6] + w1
    d = digs(base12)
    d1 = mod11_dv(sum(v * w for v, w in zip(d, w1)))
    d2 = mod11_dv(sum(v * w for v, w in zip(d + [d1], w2)))
    return f"{d1}{d2}"


# --- GS1 -------------------------------------------------------------------

def gtin_dv(body):
    # From the right: 3, 1, 3, ... ; digit = next multiple of 10 minus the sum.
    total = sum(int(c) * (3 if i % 2 == 0 else 1) for i, c in enumerate(reversed(body)))
    return str((10 - total % 10) % 10)


# --- IBGE municipality -----------------------------------------------------

def ibge_dv(six):
    total = 0
    for i, c in enumerate(six):
        p = int(c) * (1 if i % 2 == 0 else 2)
        total += p // 10 + p % 10
    return str((10 - total % 10) % 10)


# --- Others ----------------------------------------------------------------

def pis_dv(base10):
    w = [3, 2, 9, 8, 7, 6, 5, 4, 3, 2]
    t = 11 - sum(v * x for v, x in zip(digs(base10), w)) % 11
    return str(0 if t > 9 else t)


def renavam_dv(base10):
    w = [3, 2, 9, 8, 7, 6, 5, 4, 3, 2]
    t = (sum(v * x for v, x in zip(digs(base10), w)) * 10) % 11
    return str(0 if t == 10 else t)


def luhn_dv(payload):
    total = 0
    for i, c in enumerate(reversed(payload)):
        v = int(c) * (2 if i % 2 == 0 else 1)
        total += v - 9 if v > 9 else v
    return str((10 - total % 10) % 10)


def cnh_dv(base9):
    # DENATRAN: first digit weights 9..1, second 1..9, both mod 11; a first
    # remainder of 10 gives 0 and shifts the second by -2 (rows here avoid that case).
    r1 = sum(int(c) * (9 - i) for i, c in enumerate(base9)) % 11
    if r1 >= 10:
        return None
    r2 = sum(int(c) * (1 + i) for i, c in enumerate(base9)) % 11
    return f"{r1}{0 if r2 >= 10 else r2}"


def cns_definitivo(pis11):
    # Ministry of Health: the PIS part, then "000" + digit, or "001" + digit
    # when the plain digit would be 10.
    soma = sum(int(c) * (15 - i) for i, c in enumerate(pis11))
    dv = 11 - soma % 11
    if dv == 11:
        dv = 0
    if dv == 10:
        soma += 2
        dv = 11 - soma % 11
        return pis11 + "001" + str(dv)
    return pis11 + "000" + str(dv)


# --- State registrations, one published method per state -------------------

def w_sum(ds, weights):
    return sum(int(a) * b for a, b in zip(ds, weights))


def ie_ac(s):
    if len(s) == 9 and s.startswith("01"):  # the old 9-digit number
        d = 11 - w_sum(s[:8], range(9, 1, -1)) % 11
        return int(s[8]) == (0 if d >= 10 else d)
    if len(s) != 13 or not s.startswith("01"):
        return False
    d1 = 11 - w_sum(s[:11], [4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2]) % 11
    d1 = 0 if d1 >= 10 else d1
    d2 = 11 - w_sum(s[:11] + str(d1), [5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2]) % 11
    d2 = 0 if d2 >= 10 else d2
    return s[11:] == f"{d1}{d2}"


def ie_al(s):
    # 24 + company type + number + digit: (sum x 10) mod 11, 10 -> 0.
    if len(s) != 9 or not s.startswith("24"):
        return False
    d = w_sum(s[:8], range(9, 1, -1)) * 10 % 11
    return int(s[8]) == (0 if d == 10 else d)


def ie_ap(s):
    if len(s) != 9 or not s.startswith("03"):
        return False
    n = int(s[:8])
    if n <= 3017000:
        p, dd = 5, 0
    elif n <= 3019022:
        p, dd = 9, 1
    else:
        p, dd = 0, 0
    d = 11 - (p + w_sum(s[:8], range(9, 1, -1))) % 11
    d = 0 if d == 10 else dd if d == 11 else d
    return int(s[8]) == d


def ie_am(s):
    if len(s) != 9:
        return False
    t = w_sum(s[:8], range(9, 1, -1))
    if t < 11:
        d = 11 - t
    else:
        r = t % 11
        d = 0 if r <= 1 else 11 - r
    return int(s[8]) == d


def ie_ba(s):
    if len(s) == 8:
        lead = s[0]
    elif len(s) == 9:
        lead = s[1]
    else:
        return False
    mod = 10 if lead in "0123458" else 11
    body = s[:-2]
    n = len(body)

    def dv(total):
        r = total % mod
        if mod == 10:
            return 0 if r == 0 else 10 - r
        return 0 if r < 2 else 11 - r

    # second digit first, over the body; then the first, over body + second
    d2 = dv(w_sum(body, range(n + 1, 1, -1)))
    d1 = dv(w_sum(body + str(d2), list(range(n + 2, 2, -1)) + [2]))
    return s[-2:] == f"{d1}{d2}"


def ie_ce(s):
    if len(s) != 9:
        return False
    d = 11 - w_sum(s[:8], range(9, 1, -1)) % 11
    return int(s[8]) == (0 if d >= 10 else d)


def ie_df(s):
    if len(s) != 13 or s[:2] not in ("07", "08"):
        return False
    d1 = 11 - w_sum(s[:11], [4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2]) % 11
    d1 = 0 if d1 >= 10 else d1
    d2 = 11 - w_sum(s[:11] + str(d1), [5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2]) % 11
    d2 = 0 if d2 >= 10 else d2
    return s[11:] == f"{d1}{d2}"


def ie_es(s):
    if len(s) != 9:
        return False
    r = w_sum(s[:8], range(9, 1, -1)) % 11
    return int(s[8]) == (0 if r < 2 else 11 - r)


def ie_go(s):
    if len(s) != 9 or s[:2] not in ("10", "11", "15"):
        return False
    r = w_sum(s[:8], range(9, 1, -1)) % 11
    n = int(s[:8])
    if r == 0:
        d = 0
    elif r == 1:
        d = 1 if 10103105 <= n <= 10119997 else 0
    else:
        d = 11 - r
    return int(s[8]) == d


def ie_ma(s):
    if len(s) != 9 or not s.startswith("12"):
        return False
    r = w_sum(s[:8], range(9, 1, -1)) % 11
    return int(s[8]) == (0 if r < 2 else 11 - r)


def ie_mt(s):
    if len(s) != 11:
        return False
    r = w_sum(s[:10], [3, 2, 9, 8, 7, 6, 5, 4, 3, 2]) % 11
    return int(s[10]) == (0 if r < 2 else 11 - r)


def ie_ms(s):
    if len(s) != 9 or not s.startswith("28"):
        return False
    r = w_sum(s[:8], range(9, 1, -1)) % 11
    d = 0 if r == 0 else 11 - r
    return int(s[8]) == (0 if d > 9 else d)


def ie_mg(s):
    if len(s) != 13:
        return False
    # first digit: a 0 inserted after the 3-digit municipality, weights 1 2 1 2 ...,
    # digits of the products summed, next ten minus the sum
    t = s[:3] + "0" + s[3:11]
    total = 0
    for i, c in enumerate(t):
        p = int(c) * (1 if i % 2 == 0 else 2)
        total += p // 10 + p % 10
    d1 = (10 - total % 10) % 10
    r = w_sum(s[:11] + str(d1), [3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2]) % 11
    d2 = 0 if r < 2 else 11 - r
    return s[11:] == f"{d1}{d2}"


def ie_pa(s):
    if len(s) != 9 or not s.startswith("15"):
        return False
    r = w_sum(s[:8], range(9, 1, -1)) % 11
    return int(s[8]) == (0 if r < 2 else 11 - r)


def ie_pb(s):
    if len(s) != 9:
        return False
    d = 11 - w_sum(s[:8], range(9, 1, -1)) % 11
    return int(s[8]) == (0 if d >= 10 else d)


def ie_pr(s):
    if len(s) != 10:
        return False
    r = w_sum(s[:8], [3, 2, 7, 6, 5, 4, 3, 2]) % 11
    d1 = 0 if r < 2 else 11 - r
    r = w_sum(s[:8] + str(d1), [4, 3, 2, 7, 6, 5, 4, 3, 2]) % 11
    d2 = 0 if r < 2 else 11 - r
    return s[8:] == f"{d1}{d2}"


def ie_pe(s):
    if len(s) == 9:  # e-Fisco
        r = w_sum(s[:7], range(8, 1, -1)) % 11
        d1 = 0 if r < 2 else 11 - r
        r = w_sum(s[:7] + str(d1), range(9, 1, -1)) % 11
        d2 = 0 if r < 2 else 11 - r
        return s[7:] == f"{d1}{d2}"
    if len(s) == 14:  # old CACEPE number
        d = 11 - w_sum(s[:13], [5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2]) % 11
        if d > 9:
            d -= 10
        return int(s[13]) == d
    return False


def ie_pi(s):
    if len(s) != 9:
        return False
    d = 11 - w_sum(s[:8], range(9, 1, -1)) % 11
    return int(s[8]) == (0 if d >= 10 else d)


def ie_rj(s):
    if len(s) != 8:
        return False
    r = w_sum(s[:7], [2, 7, 6, 5, 4, 3, 2]) % 11
    return int(s[7]) == (0 if r < 2 else 11 - r)


def ie_rn(s):
    if s[:2] != "20" or len(s) not in (9, 10):
        return False
    n = len(s) - 1
    d = w_sum(s[:n], range(n + 1, 1, -1)) * 10 % 11
    return int(s[n]) == (0 if d == 10 else d)


def ie_rs(s):
    if len(s) != 10:
        return False
    d = 11 - w_sum(s[:9], [2, 9, 8, 7, 6, 5, 4, 3, 2]) % 11
    return int(s[9]) == (0 if d >= 10 else d)


def ie_ro(s):
    if len(s) == 9:  # old: municipality (3) + company (5) + digit
        d = 11 - w_sum(s[3:8], [6, 5, 4, 3, 2]) % 11
    elif len(s) == 14:
        d = 11 - w_sum(s[:13], [6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2]) % 11
    else:
        return False
    if d >= 10:
        d -= 10
    return int(s[-1]) == d


def ie_rr(s):
    if len(s) != 9 or not s.startswith("24"):
        return False
    return int(s[8]) == w_sum(s[:8], range(1, 9)) % 9


def ie_sc(s):
    if len(s) != 9:
        return False
    r = w_sum(s[:8], range(9, 1, -1)) % 11
    return int(s[8]) == (0 if r < 2 else 11 - r)


def ie_se(s):
    if len(s) != 9:
        return False
    d = 11 - w_sum(s[:8], range(9, 1, -1)) % 11
    return int(s[8]) == (0 if d >= 10 else d)


def ie_sp(s):
    if len(s) == 13 and s[0] == "P":  # rural producer
        d = w_sum(s[1:9], [1, 3, 4, 5, 6, 7, 8, 10]) % 11 % 10
        return int(s[9]) == d
    if len(s) != 12:
        return False
    d1 = w_sum(s[:8], [1, 3, 4, 5, 6, 7, 8, 10]) % 11 % 10
    d2 = w_sum(s[:11], [3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2]) % 11 % 10
    return int(s[8]) == d1 and int(s[11]) == d2


def ie_to(s):
    if len(s) == 11:  # old: type digits 01, 02, 03 or 99 at places 3-4, left out of the sum
        if s[2:4] not in ("01", "02", "03", "99"):
            return False
        body = s[:2] + s[4:10]
    elif len(s) == 9:
        body = s[:8]
    else:
        return False
    r = w_sum(body, range(9, 1, -1)) % 11
    return int(s[-1]) == (0 if r < 2 else 11 - r)


IE_RULES = {
    "AC": ie_ac, "AL": ie_al, "AP": ie_ap, "AM": ie_am, "BA": ie_ba, "CE": ie_ce,
    "DF": ie_df, "ES": ie_es, "GO": ie_go, "MA": ie_ma, "MT": ie_mt, "MS": ie_ms,
    "MG": ie_mg, "PA": ie_pa, "PB": ie_pb, "PR": ie_pr, "PE": ie_pe, "PI": ie_pi,
    "RJ": ie_rj, "RN": ie_rn, "RS": ie_rs, "RO": ie_ro, "RR": ie_rr, "SC": ie_sc,
    "SE": ie_se, "SP": ie_sp, "TO": ie_to,
}

# How a random registration of each state and format is shaped: fixed start,
# number of free digits, total length. The last digit(s) are found by trying
# every value against the state's rule above (so nothing is derived from our engine).
IE_SHAPES = [
    ("AC", "01", 11, 13), ("AL", "240", 8, 9), ("AP", "0305", 8, 9), ("AP", "03010", 8, 9),
    ("AP", "030180", 8, 9), ("AC", "01", 8, 9), ("AM", "04", 8, 9),
    ("BA", "", 7, 9), ("BA", "", 6, 8), ("CE", "06", 8, 9), ("DF", "07", 11, 13),
    ("ES", "08", 8, 9), ("GO", "10", 8, 9), ("GO", "15", 8, 9), ("MA", "12", 8, 9),
    ("MT", "00", 10, 11), ("MS", "28", 8, 9), ("MG", "0", 11, 13), ("PA", "15", 8, 9),
    ("PB", "16", 8, 9), ("PR", "", 8, 10), ("PE", "", 7, 9), ("PE", "18", 13, 14),
    ("PI", "19", 8, 9), ("RJ", "7", 7, 8), ("RN", "20", 8, 9), ("RN", "20", 9, 10),
    ("RS", "0", 9, 10), ("RO", "1", 8, 9), ("RO", "0", 13, 14), ("RR", "24", 8, 9),
    ("SC", "25", 8, 9), ("SE", "27", 8, 9), ("SP", "", 8, 12), ("SP", "P0", 9, 13),
    ("TO", "2901", 10, 11), ("TO", "29", 8, 9),
]


def fill_valid(prefix, free, length, rule):
    # A random body of `free` characters, then the first tail the rule accepts.
    tail = length - free
    while True:
        body = prefix + "".join(str(rnd.randrange(10)) for _ in range(free - len(prefix)))
        cands = list(range(10 ** tail))
        rnd.shuffle(cands)
        for t in cands:
            cand = body + str(t).zfill(tail)
            if rule(cand):
                return cand


def special_cases():
    """Registrations where a state's rule takes its exceptional digit."""
    out = []

    def first(uf, gen, pred):
        for body in gen:
            r = pred(body)
            if r is not None:
                out.append((uf, r))
                return

    # GO: remainder 1 inside 10103105..10119997 gives the digit 1
    def go(b):
        return b + "1" if w_sum(b, range(9, 1, -1)) % 11 == 1 else None
    first("GO", (str(n) for n in range(10103105, 10119997)), go)
    # AP between 03017001 and 03019022: a raw digit of 11 becomes 1
    def ap(b):
        return b + "1" if (9 + w_sum(b, range(9, 1, -1))) % 11 == 0 else None
    first("AP", ("0" + str(n) for n in range(3017001, 3019022)), ap)
    # AP up to 03017000: p = 5, a raw 11 becomes 0
    def ap1(b):
        return b + "0" if (5 + w_sum(b, range(9, 1, -1))) % 11 == 0 else None
    first("AP", ("0" + str(n) for n in range(3000001, 3017000)), ap1)
    # PE CACEPE and RO: a raw 11 becomes 1, a raw 10 becomes 0
    def pe(b):
        return b + "1" if w_sum(b, [5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2]) % 11 == 0 else None
    first("PE", ("18" + str(n) for n in range(10000000000, 10000100000)), pe)
    def ro(b):
        return b + "1" if w_sum(b, [6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2]) % 11 == 0 else None
    first("RO", (str(n).zfill(13) for n in range(1000, 100000)), ro)
    def ro9(b):
        return b + "0" if w_sum(b[3:], [6, 5, 4, 3, 2]) % 11 == 1 else None
    first("RO", (str(n) for n in range(10100000, 10200000)), ro9)
    # BA modulus 11 (second digit 6, 7 or 9) and modulus 10
    for uf, s in out:
        assert IE_RULES[uf](s), (uf, s)
    return out


def wrong_last(s, rule):
    # The check digit changed: the last character, or the tenth of an SP rural one.
    i = 9 if s[0] == "P" else len(s) - 1
    for k in range(1, 10):
        cand = s[:i] + str((int(s[i]) + k) % 10) + s[i + 1:]
        if not rule(cand):
            return cand
    raise RuntimeError(s)


PUBLISHED_IE = [
    # (UF, registration) examples as the states' publications print them
    ("AC", "0100482300112"), ("AL", "240000048"), ("AP", "030123459"), ("BA", "12345663"),
    ("BA", "100000306"), ("GO", "109876547"), ("MA", "120000385"), ("MT", "00130000019"),
    ("MG", "0623079040081"), ("PA", "159999995"), ("PR", "1234567850"), ("PE", "032141840"),
    ("PE", "18100100000049"), ("PI", "012345679"), ("RJ", "99999993"), ("RN", "200400401"),
    ("RN", "2000400400"), ("RS", "2243658792"), ("RO", "101625213"), ("RO", "00000000625213"),
    ("RR", "240066281"), ("SC", "251040852"), ("SE", "271234563"), ("SP", "110042490114"),
    ("SP", "P011004243002"), ("TO", "29010227836"), ("CE", "060000015"), ("DF", "0730000100109"),
    ("ES", "999999990"), ("AM", "999999990"), ("MS", "280000006"), ("PB", "060000015"),
]


def main():
    print("// CPF: valid")
    for _ in range(6):
        b = "".join(str(rnd.randrange(10)) for _ in range(9))
        print(f'    {{"{b}{cpf_dv(b)}"}},')
    print("// CNPJ: valid")
    for _ in range(6):
        b = "".join(str(rnd.randrange(10)) for _ in range(8)) + "0001"
        print(f'    {{"{b}{cnpj_dv(b)}"}},')
    print("// GTIN: valid")
    for n in (8, 12, 13, 14, 13, 13):
        b = ("789" if n == 13 else "") + "".join(str(rnd.randrange(10)) for _ in range(n - 1 - (3 if n == 13 else 0)))
        print(f'    {{"{b}{gtin_dv(b)}"}},')
    print("// IBGE municipalities (published codes) and their digit")
    for c in ("3550308", "3304557", "3106200", "5300108", "4106902", "4314902", "1302603", "2927408"):
        print(f"    {{{c}, {'true' if ibge_dv(c[:6]) == c[6] else 'false'}}},")
    print("// PIS valid")
    for _ in range(3):
        b = "".join(str(rnd.randrange(10)) for _ in range(10))
        print(f'    {{"{b}{pis_dv(b)}"}},')
    print("// RENAVAM valid")
    for _ in range(3):
        b = "".join(str(rnd.randrange(10)) for _ in range(10))
        print(f'    {{"{b}{renavam_dv(b)}"}},')
    print("// Luhn")
    for n in (16, 15, 13):
        b = "4" + "".join(str(rnd.randrange(10)) for _ in range(n - 2))
        print(f'    {{"{b}{luhn_dv(b)}"}},')
    print("// GTIN published examples")
    for g in ("4006381333931", "036000291452", "96385074", "7891000315507"):
        print(f'    {{"{g}"}},  // {"ok" if gtin_dv(g[:-1]) == g[-1] else "REJECTED"}')
    print("// CNH valid")
    n = 0
    while n < 3:
        b = "".join(str(rnd.randrange(10)) for _ in range(9))
        d = cnh_dv(b)
        if d:
            print(f'    {{"{b}{d}"}},')
            n += 1
    print("// CNS definitive (both branches)")
    seen = set()
    while len(seen) < 2:
        p = "1" + "".join(str(rnd.randrange(10)) for _ in range(10))
        c = cns_definitivo(p)
        kind = c[11:14]
        if kind not in seen:
            seen.add(kind)
            print(f'    {{"{c}"}},  // {kind}')
    print("// IE valid / invalid")
    for uf, prefix, free, length in IE_SHAPES:
        rule = IE_RULES[uf]
        for _ in range(2):
            v = fill_valid(prefix, free, length, rule)
            assert rule(v), (uf, v)
            print(f'    {{"{uf}", "{v}", "{wrong_last(v, rule)}"}},')
    print("// exceptional digits")
    for uf, v in special_cases():
        print(f'    {{"{uf}", "{v}"}},')
    print("// published examples that the published rules accept")
    for uf, s in PUBLISHED_IE:
        print(f'    {{"{uf}", "{s}"}},  // {"ok" if IE_RULES[uf](s) else "REJECTED"}')


if __name__ == "__main__":
    main()
