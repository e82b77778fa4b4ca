# make run   builds calvodir and starts it on the demo: sample floppy images
#            in drives A: and B:, catalogues kept in demo/.
# make test  builds everything with the sanitizers and runs every test.
# make bench measures the program (see bench/): every script runs, and each
#            prints its goals met or MISSED (make notes a miss as an ignored error).
# make package builds the Debian package (calvodir_*.deb in build/).

BUILD      ?= build
TEST_BUILD ?= build-test
BENCH_BUILD ?= build-bench
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
# WERROR=ON makes every compiler warning an error (CI sets it).
WERROR     ?= OFF
DEMO       := $(CURDIR)/demo

.PHONY: all deps build run demo test bench package clean

all: build

deps:
	@tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCALVODIR_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS)

# The sample images are unpacked again on every run, so the demo disks are
# always as shipped; the demo catalogues stay.
demo:
	@mkdir -p $(DEMO)
	@for f in tools/samples/*.gz; do gzip -dc "$$f" > "$(DEMO)/$$(basename "$$f" .gz)"; done

run: build demo
	cd $(DEMO) && CALVODIR_DRIVE_A=$(DEMO)/SAMPLE-A.IMG CALVODIR_DRIVE_B=$(DEMO)/SAMPLE-B.IMG \
	  $(CURDIR)/$(BUILD)/calvodir

test: deps
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DCALVODIR_SANITIZE=ON -DCALVODIR_WERROR=$(WERROR)
	cmake --build $(TEST_BUILD) -j $(JOBS)
	ctest --test-dir $(TEST_BUILD) --output-on-failure -j $(JOBS)

# The Debian package of the release build: calvodir_VERSION_ARCH.deb in
# $(BUILD)/, with the binary, the manual page and the bash completion.
package: build
	cd $(BUILD) && cpack -G DEB

# A release tree of its own, so that the numbers are of optimised code.
bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DCALVODIR_TESTS=OFF -DCALVODIR_BENCH=ON -DCALVODIR_WERROR=$(WERROR)
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	$(BENCH_BUILD)/bench/calvodir-bench
	-bench/scan-vs-grep.sh $(BENCH_BUILD)
	-bench/command-line-search-vs-grep.sh $(BENCH_BUILD)
	-bench/find-vs-grep.sh $(BENCH_BUILD)
	-bench/export-vs-peers.sh $(BENCH_BUILD)
	-bench/menu-idle-cpu.sh $(CURDIR)/$(BENCH_BUILD)/calvodir
	-bench/pdf-vs-enscript.sh $(CURDIR)/$(BENCH_BUILD)/calvodir
	-bench/idle-wakeups.sh $(CURDIR)/$(BENCH_BUILD)/calvodir
	-bench/containers-vs-peers.sh $(CURDIR)/$(BENCH_BUILD)/calvodir
	-bench/track-images-vs-cat.sh $(CURDIR)/$(BENCH_BUILD)
	-bench/add-vs-mdir.sh $(BENCH_BUILD)
	-bench/archives-vs-peers.sh $(CURDIR)/$(BENCH_BUILD)/calvodir
	-bench/listings-vs-sort.sh $(BENCH_BUILD)
	-bench/startup-vs-grep.sh $(BENCH_BUILD)
	-bench/pdf-memory.sh $(BENCH_BUILD)
	-bench/memory-after-listing.sh $(BENCH_BUILD)

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(BENCH_BUILD)
