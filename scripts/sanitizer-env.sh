# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by ./test.sh --sanitize and scripts/fuzz.sh: how the sanitizers
# report. Every finding, a leak included, fails the program that makes it.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
