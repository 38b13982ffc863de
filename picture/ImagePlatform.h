#pragma once
// The image platform (GDI+) behind the picture objects: started by the first
// operation that needs it, shut down when the last picture object is gone.
// Used from one thread only, like the picture objects themselves.

class ImagePlatform {
public:
    // A picture object came into being / went; the last one to go shuts the
    // platform down if it runs.
    static void AddUser();
    static void RemoveUser();

    // Starts the platform unless it runs. A start that fails is tried again
    // by the next call.
    static bool Start();
    static bool IsRunning();
};
