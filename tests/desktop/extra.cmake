# The adapters are tested without the panel above them; some tests ask the X server
# itself what a window's properties are.
find_package(X11 REQUIRED)
set(k71_test_links k71_test_main k71_test_bench k71_backend_simulated k71_desktop X11::X11)
