# The two commands that matter: `make play` and `make test`.
SHELL := /bin/bash
JOBS ?= $(shell nproc)
ARGS ?=
# make fuzz: seconds of libFuzzer per target
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := script content_game content_levels store native_message server_answer
# The thread-relevant test programs, the only ones the ThreadSanitizer build makes and runs (their
# tests carry the ctest label "tsan")
TSAN_TARGETS := test_engine_core test_engine_net test_game_bridge_server test_game_bridge_threads

.PHONY: deps build play test test-debug test-asan test-tsan bench fuzz clean format difficulty soak

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

play: build
	@./build/release/ringfall $(ARGS)

test-debug: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)
	@ctest --preset debug -j $(JOBS)

test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

test-tsan: deps
	@cmake --preset tsan >/dev/null
	@cmake --build --preset tsan -j $(JOBS) --target $(TSAN_TARGETS)
	@ctest --preset tsan -j $(JOBS)

test: test-debug test-asan test-tsan

# Coverage-guided fuzzing of the same targets the test run drives (tests/fuzz), FUZZ_SECONDS each,
# from the committed corpus. New inputs collect in build/fuzz/corpus/<target>; a target stops at
# its first failing input, which is written to tests/fuzz/corpus-pending/<target>/ (to go to
# corpus/ once the code handles it), and the others still run. Fails when a run wrote any.
fuzz: deps
	@bash scripts/install-deps.sh fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@rm -rf build/fuzz/store-seeds && ./build/fuzz/tests/fuzz/fuzz_store_seeds build/fuzz/store-seeds
	@found=0; for t in $(FUZZ_TARGETS); do \
	  dir=$$(echo $$t | tr _ -); work=build/fuzz/corpus/$$dir; pending=tests/fuzz/corpus-pending/$$dir; \
	  mkdir -p $$work $$pending; \
	  case $$t in \
	    content_game) cp assets/config/game.json $$work/shipped-game.json;; \
	    content_levels) cp assets/config/levels.json $$work/shipped-levels.json;; \
	    store) cp build/fuzz/store-seeds/* $$work/;; \
	  esac; \
	  before=$$(ls $$pending | wc -l); \
	  echo "== fuzz_$$t for $(FUZZ_SECONDS) s"; \
	  ./build/fuzz/tests/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=20 \
	    -rss_limit_mb=4096 -max_len=1100000 -print_final_stats=1 \
	    -artifact_prefix=$$pending/ $$work tests/fuzz/corpus/$$dir 2>&1 \
	    | grep -E "^fuzz |^terminate|what\(\)|ERROR:|SUMMARY:|Test unit written|DONE|^stat::" ; \
	  new=$$(( $$(ls $$pending | wc -l) - before )); found=$$((found + new)); \
	  echo "== fuzz_$$t: $$new new failing input(s) in $$pending"; \
	done; test $$found -eq 0

# The difficulty report: every level over several seeds, played by the autoplay player; a table
# and a chart in build/difficulty (DIFFICULTY_SEEDS runs per level).
DIFFICULTY_SEEDS ?= 6
difficulty: build
	@python3 tools/difficulty/difficulty.py --jobs $(JOBS) --seeds $(DIFFICULTY_SEEDS)

# The soak: SOAK_LEVELS levels in one process of the AddressSanitizer + UndefinedBehaviorSanitizer
# build, with the resident memory every 20 levels. Not part of `make test`.
SOAK_LEVELS ?= 200
soak: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS) --target ringfall
	@python3 tools/soak/soak.py --binary build/asan/ringfall --levels $(SOAK_LEVELS)

bench: build
	@for b in build/release/bench/bench_*; do echo "== $$b"; "$$b" --benchmark_min_time=0.2; done

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf build
