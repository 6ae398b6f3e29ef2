#pragma once

// Marks a class as the provider of the service interface Service; the
// client's service registry reads the mark. It adds no fields and no code.
template<class Service>
class ServiceInheritInject
{ };
