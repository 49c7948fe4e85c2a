// Replaced when the first service code lands.
namespace vrn_service_placeholder { int unused() { return 0; } }
