// The source of qv_test_precompiled, the target whose precompiled headers every test
// reuses; it holds nothing of its own.
