#pragma once
// A handle to an object on the Java side of the bridge: a class, an activity, a proxy. Shared and
// cheap to copy; an empty handle stands for "nothing" (a class that was not found, a null field).
// Each implementation of JavaBridge makes its own handles; a handle is only meaningful to the
// bridge that made it.

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// What an implementation keeps behind a handle (a global JNI reference, a C++ object).
class JavaReference {
public:
    virtual ~JavaReference() = default;
};

class JavaObject {
public:
    JavaObject() = default;
    explicit JavaObject(std::shared_ptr<JavaReference> reference) : ref(std::move(reference)) {}

    explicit operator bool() const { return ref != nullptr; }
    bool operator==(const JavaObject& other) const { return ref == other.ref; }

    // The implementation's own view of the handle; null when empty or made by another bridge.
    template <typename T>
    T* As() const {
        return dynamic_cast<T*>(ref.get());
    }

private:
    std::shared_ptr<JavaReference> ref;
};

// One argument of a method call: a Java string or an object.
using JavaArgument = std::variant<std::string, JavaObject>;
using JavaArguments = std::vector<JavaArgument>;

}  // namespace engine
