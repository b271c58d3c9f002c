// SPDX-License-Identifier: GPL-3.0-or-later
// The source of qv_test_precompiled, the target whose precompiled headers every test
// reuses; it holds nothing of its own.
