// The speed floor the benchmarks measure against, kept here (the same program as the shared
// ../shared/perf/suelo_strtof.c).
/* The floor: read a mesh file once and convert every number in it to a 32-bit float.
   Whatever the tool does, it must at least do this much: the tool's speed is given as a
   ratio to it. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static char buf[64 << 20];

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    FILE* f = fopen(argv[1], "rb");
    if (!f) return 2;
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = 0;
    double sum = 0;
    long count = 0;
    char *p = buf, *end = buf + n;
    while (p < end) {
        char c = *p;
        if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
            char* q;
            float v = strtof(p, &q);
            if (q == p) {
                p++;
                continue;
            }
            sum += v;
            count++;
            p = q;
        } else
            p++;
    }
    printf("%ld %f\n", count, sum);
    return 0;
}
